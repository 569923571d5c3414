// The machine's default sound device, fed 16-bit frames through a queue: 22050 Hz mono for the
// exact sound, the hi-fi sound's rate and channels for it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fc14tool {

// The device's own buffer in frames, which it plays after taking it from the queue.
inline constexpr std::uint32_t kDeviceBufferSamples = 1024;

// Opens the device at `rate` frames a second of `channels` samples and starts it with `first`
// queued, so that the first sample it plays is first[0], not the silence of an empty queue.
// Returns 1, or 0 with `error` saying why there is no device.
int PlayDeviceStart(std::uint32_t rate, std::uint32_t channels, std::span<const std::int16_t> first,
                    std::string& error);
void PlayDeviceClose();
void PlayDevicePause(bool paused);
// Queues whole frames, their samples interleaved by channel.
void PlayDeviceQueue(std::span<const std::int16_t> samples);
// Frames queued that the device has not taken yet.
std::uint64_t PlayDeviceQueued();
// Drops the queue at once and returns how many frames it held: the device has taken exactly
// the others, so the stream can go on seamlessly from there.
std::uint64_t PlayDeviceDrop();

// Keeps the device's thread from taking samples while it lives, so that between dropping the
// queue and queuing what follows (a seek replays the tune, which takes milliseconds) the device
// never finds the queue empty and plays silence. The calls above may be made meanwhile.
class PlayDeviceHold {
  public:
    PlayDeviceHold();
    ~PlayDeviceHold();
    PlayDeviceHold(const PlayDeviceHold&) = delete;
    PlayDeviceHold& operator=(const PlayDeviceHold&) = delete;
};

}  // namespace fc14tool
