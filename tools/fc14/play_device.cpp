// fc14 play: the samples of `render`, queued on an SDL audio device a little ahead of time.
#include "play_device.h"

#include <SDL.h>

#include <csignal>

#include "render_session.h"

namespace fc14tool {

namespace {

// Two of the program's render calls, about 1.5 s: enough to ride out a busy machine.
constexpr Uint32 kQueueAheadBytes = 2 * kRenderChunk * sizeof(std::int16_t);
constexpr Uint32 kPollMilliseconds = 20;

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

void WaitWhileQueued(SDL_AudioDeviceID device, Uint32 bytes) {
    while (interrupted == 0 && SDL_GetQueuedAudioSize(device) > bytes) {
        SDL_Delay(kPollMilliseconds);
    }
}

}  // namespace

int PlayThroughDevice(std::span<const std::uint8_t> image, std::uint64_t sampleCount,
                      std::string& error) {
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot use the sound system: ") + SDL_GetError();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kSampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 4096;
    // No changes allowed: where the device differs, SDL converts, and the samples queued are
    // exactly those of the render.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        error = std::string("cannot open the sound device: ") + SDL_GetError();
        SDL_Quit();
        return 0;
    }
    interrupted = 0;
    const auto previousHandler = std::signal(SIGINT, OnInterrupt);
    SDL_PauseAudioDevice(device, 0);
    RenderSamples(image, sampleCount, [device](std::span<const std::int16_t> samples) {
        WaitWhileQueued(device, kQueueAheadBytes);
        if (interrupted != 0) {
            return false;
        }
        SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size_bytes()));
        return true;
    });
    WaitWhileQueued(device, 0);
    // The last samples queued may still sit in the device's own buffer.
    SDL_Delay(interrupted != 0 ? 0 : 2 * 1000 * wanted.samples / kSampleRate);
    SDL_CloseAudioDevice(device);
    SDL_Quit();
    std::signal(SIGINT, previousHandler);
    return 1;
}

}  // namespace fc14tool
