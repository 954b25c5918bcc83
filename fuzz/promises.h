// promises.h -- how a fuzz target holds the code it fuzzes to its promises: a broken one is named, then a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// require(condition, what): aborting makes libFuzzer keep the input that broke the promise.
struct Promises {
    const char* subject;

    void operator()(bool condition, const char* what) const {
        if (condition) return;
        std::fprintf(stderr, "%s broke its promise: %s\n", subject, what);
        std::abort();
    }
};

}  // namespace fuzz
