// The SDL audio device behind fc14 play: PulseAudio, PipeWire or ALSA, whichever the machine
// runs, with SDL converting where the device cannot take our format as it is.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "play_device.h"
#include "tool_tune.h"

namespace fc14tool {

namespace {

SDL_AudioDeviceID device = 0;
std::uint32_t frameBytes = sizeof(std::int16_t);  // of the device opened

// Standard error sent nowhere while it lives: on a machine without a sound card the audio
// libraries below SDL print a page of their own diagnostics, where our one line says it all.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int nowhere = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && nowhere >= 0) {
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            close(nowhere);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

}  // namespace

int PlayDeviceStart(std::uint32_t rate, std::uint32_t channels, std::span<const std::int16_t> first,
                    std::string& error) {
    const QuietStandardError quiet;
    // fc14 takes its own signals: Ctrl-C has to give the terminal back before the end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = kDeviceBufferSamples;
    // No changes allowed: where the device differs, SDL converts, and the samples queued are
    // exactly those of the render.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    frameBytes = sizeof(std::int16_t) * channels;
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    // A device opens paused, and its thread plays silence until it is started. Its lock, taken
    // before that thread's first turn (it starts with a millisecond of its own set-up), holds
    // it until the first samples are queued and the device is started.
    SDL_LockAudioDevice(device);
    PlayDeviceQueue(first);
    SDL_PauseAudioDevice(device, 0);
    SDL_UnlockAudioDevice(device);
    return 1;
}

void PlayDeviceClose() {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}

void PlayDevicePause(bool paused) {
    SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

void PlayDeviceQueue(std::span<const std::int16_t> samples) {
    SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size_bytes()));
}

std::uint64_t PlayDeviceQueued() {
    return SDL_GetQueuedAudioSize(device) / frameBytes;
}

std::uint64_t PlayDeviceDrop() {
    // Under the device's lock its thread cannot take a piece between the count and the drop.
    SDL_LockAudioDevice(device);
    const std::uint64_t dropped = PlayDeviceQueued();
    SDL_ClearQueuedAudio(device);
    SDL_UnlockAudioDevice(device);
    return dropped;
}

// SDL's device lock may be taken again by the thread that holds it.
PlayDeviceHold::PlayDeviceHold() {
    SDL_LockAudioDevice(device);
}

PlayDeviceHold::~PlayDeviceHold() {
    SDL_UnlockAudioDevice(device);
}

}  // namespace fc14tool
