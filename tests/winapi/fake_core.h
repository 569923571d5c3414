// A fake of the portable core for the unit tests of the Windows code: the mixer's start-up,
// render loop and release, the file loader and the replayer's module start, each recorded in
// the platform double's call log, with results the test sets.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace winapi {

struct Core {
    int mixerInitResult = 1;
    bool tablesHeld = false;
    // The files LoadFileImage can read, by their path in UTF-8; any other path cannot be opened.
    // An empty content reads as no image, as an empty file does.
    std::map<std::string, std::string> files;
    // The sample the mixer renders at each position of the stream since the last module start.
    std::function<std::int16_t(std::int64_t)> sampleAt = [](std::int64_t position) {
        return static_cast<std::int16_t>(position);
    };
    std::int64_t renderedSinceStart = 0;
    std::string startedModule;     // the bytes of the image FcStart accepted last
    std::function<void()> onLoad;  // runs as LoadFileImage is called
};

extern Core core;

void ResetCore();

}  // namespace winapi
