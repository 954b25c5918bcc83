// embedded_files.h -- the table of pictures and sounds compiled into the executable, by registered name.
#pragma once

#include <cstddef>

struct EmbeddedFile {
    const char* name;  // "graphics/hook.png", "sounds/grab.wav", ...
    const unsigned char* bytes;
    std::size_t size;
};

// Generated at build time from the files of graphics/ and sounds/, sorted by name; a null entry ends it.
extern const EmbeddedFile embeddedFiles[];
extern const std::size_t embeddedFileCount;
