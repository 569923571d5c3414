// The fake core. The replayer here knows a module only by its magic "FC14"; a module start
// resets the mixer's sample clock, as the real start resets its channels.
#include "fake_core.h"

#include <cstring>

#include "mixer/mixer.h"
#include "platform_double.h"
#include "replay/load_file_win32.h"
#include "replay/module_image.h"
#include "replay/replay.h"

namespace winapi {

// The functions here log their calls and answer from this one shared state, which a test fills in
// before the program runs. LoadFileImage copies bytes out of files, FcStart accepts or rejects
// them and rewinds the sample position, and MixerRender writes the samples that follow from that
// position. MixerInit and MixerFree switch tablesHeld, which MixerRender checks.
Core core;

void ResetCore() {
    core = Core{};
}

}  // namespace winapi

using winapi::core;
using winapi::Record;

namespace zantor {

int MixerInit(MixerState& /*mixer*/, TickCallback tickCallback, void* tickContext,
              std::uint32_t tickRate, std::uint32_t sampleRate) {
    Record("MixerInit", {reinterpret_cast<std::uintptr_t>(tickCallback),
                         reinterpret_cast<std::uintptr_t>(tickContext), tickRate, sampleRate});
    // A result of 0 leaves the tables unheld, so a render after a failed start-up is reported as a
    // fault.
    core.tablesHeld = core.mixerInitResult != 0;
    return core.mixerInitResult;
}

void MixerFree(MixerState& /*mixer*/) {
    Record("MixerFree");
    core.tablesHeld = false;
}

void MixerRender(MixerState& /*mixer*/, const Channels& /*channels*/, std::int16_t* buffer,
                 std::int32_t count) {
    Record("MixerRender",
           {reinterpret_cast<std::uintptr_t>(buffer), static_cast<std::uint32_t>(count)});
    if (!core.tablesHeld) {
        winapi::platform.faults.push_back("the mixer rendered without its tables");
    }
    // Both ranges are half-open byte ranges, and count is doubled because a sample takes two
    // bytes. With count 100 the target covers 200 bytes, so a queued buffer that begins at byte
    // 200 does not overlap.
    for (WAVEHDR* queued : winapi::platform.deviceQueue) {
        const auto* data = reinterpret_cast<const char*>(queued->lpData);
        const auto* target = reinterpret_cast<const char*>(buffer);
        if (target < data + queued->dwBufferLength && data < target + count * 2) {
            winapi::platform.faults.push_back("the mixer rendered into a buffer the device held");
        }
    }
    // The position carries over between calls: after a render of 100 samples, the next one begins
    // with sampleAt(100).
    for (std::int32_t i = 0; i < count; ++i) {
        buffer[i] = core.sampleAt(core.renderedSinceStart++);
    }
}

void FcTick(Replay& replay, Channels& channels) {
    Record("FcTick", {reinterpret_cast<std::uintptr_t>(&replay),
                      reinterpret_cast<std::uintptr_t>(&channels)});
}

ModuleImage LoadFileImage(const wchar_t* path) {
    const std::string name = winapi::Utf8(path);
    Record("LoadFileImage", {}, {name});
    // The hook runs before the lookup, so a file it adds or removes already counts for this load.
    if (core.onLoad) {
        core.onLoad();
    }
    ModuleImage image;
    const auto file = core.files.find(name);
    if (file == core.files.end() || file->second.empty()) {
        return image;
    }
    image.size = file->second.size();
    image.bytes = std::make_unique<std::uint8_t[]>(image.size);
    std::memcpy(image.bytes.get(), file->second.data(), image.size);
    return image;
}

int FcStart(Replay& /*replay*/, Channels& /*channels*/, std::span<const std::uint8_t> image) {
    const std::string bytes(reinterpret_cast<const char*>(image.data()), image.size());
    Record("FcStart", {reinterpret_cast<std::uintptr_t>(image.data()), image.size()}, {bytes});
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. A rejected image leaves startedModule and the sample position as they were.
    if (bytes.rfind("FC14", 0) != 0) {
        return 0;
    }
    core.startedModule = bytes;
    core.renderedSinceStart = 0;
    return 1;
}

}  // namespace zantor
