// sdl_sound.cpp -- the game's sound through SDL_mixer: the device's own rate, small buffers with a deeper queue at the server, and channels that stay honest when reused.
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The rate the default output device plays at, when the sound system says (PulseAudio, PipeWire,
// Windows's WASAPI do): mixing at that rate leaves the sound server nothing to resample on the way out.
// The game's sounds are converted to the mixer's rate once, as they are loaded.
int deviceRate() {
    SDL_AudioSpec device{};
    if (SDL_GetDefaultAudioInfo(nullptr, &device, 0) == 0 && device.freq > 0) return device.freq;
    return MixerFallbackRate;
}

}  // namespace

void SdlMixer::open() {
    if (audioUp_) return;
#if defined(__linux__)
    // libpulse reads this in our own process as it connects the stream, whatever SDL asks; a player's own
    // value is left alone.
    if (setting_.targetLatencyMs > 0) setenv("PULSE_LATENCY_MSEC", std::to_string(setting_.targetLatencyMs).c_str(), 0);
#endif
    if (setting_.realtimeThread) SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
    const char* problem = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
    } else {
        audioUp_ = true;
        // The device may still pick its own rate or channel count; the mixer converts to them.
        if (Mix_OpenAudioDevice(deviceRate(), AUDIO_S16SYS, 2, setting_.frames, nullptr,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
            problem = Mix_GetError();
        } else {
            open_ = true;
            Mix_AllocateChannels(Channels);
        }
    }
    if (problem != nullptr) {
        std::fprintf(stderr, "Skyhook Tower: no sound device (%s); playing without sound\n", problem);
        if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioUp_ = false;
    }
}

void SdlMixer::close() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
        chunks_.clear();
        Mix_CloseAudio();
        open_ = false;
    }
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioUp_ = false;
}

// The mixer reads the whole file itself, converting it to the output format as it goes.
void SdlMixer::prepare(Sound& sound, std::span<const unsigned char> file) {
    if (!open_) return;  // playing without sound: nothing to prepare
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk == nullptr) return;  // the bytes were already decoded once; a failure here only silences it
    chunks_.push_back(chunk);
    sound.backendData = chunk;
}

Channel SdlMixer::play(const Sound& sound) {
    if (!open_ || sound.backendData == nullptr) return {};
    auto* chunk = static_cast<Mix_Chunk*>(sound.backendData);
    int number = Mix_PlayChannel(-1, chunk, 0);
    if (number < 0) {
        // The mixer counts a paused channel as busy for ever, and nothing ever resumes one: once
        // every channel is taken, a paused one gives way rather than the game falling silent.
        for (int i = 0; i < Channels && number < 0; ++i) {
            if (Mix_Paused(i)) number = Mix_PlayChannel(i, chunk, 0);
        }
    }
    if (number < 0 || number >= Channels) return {};
    return Channel{number, ++generations_[static_cast<std::size_t>(number)]};
}

void SdlMixer::pause(Channel channel) {
    if (!open_ || channel.empty() || channel.number >= Channels) return;
    // The mixer hands a finished channel's number to the next sound at once: a handle from an
    // earlier generation must leave the newer sound alone.
    if (generations_[static_cast<std::size_t>(channel.number)] != channel.generation) return;
    if (Mix_Playing(channel.number) && !Mix_Paused(channel.number)) Mix_Pause(channel.number);
}

}  // namespace platform
