// Playing and stopping a module file, with the window title and the Stop item following
// playback.
#pragma once

#include <array>

#include "replay/module_image.h"
#include "tune/tune.h"

inline constexpr wchar_t kIdleTitle[] = L"AMIGA-FuturComposer 1.4";

// The program's one tune, started on every module that plays.
extern zantor::Tune playerTune;
// The mixer's tick for a tune (given as the context): the replayer's tick over its channels.
void TickTune(void* tune);
// The image read last: released at the start of the next PlayModuleFile and at no other time,
// so it stays held after Stop and after the replayer rejected it.
extern zantor::ModuleImage moduleImage;
// The playing title: "Playing:" and at most 8 characters of the file's base name.
extern std::array<wchar_t, 17> titleText;

// Stops what plays, releases the previous image, reads and starts the file at path. A file that
// cannot be read leaves the window idle silently; a file that is not a module leaves it idle
// after a message box.
void PlayModuleFile(const wchar_t* path);
// Stops a running stream and shows the idle title and a grayed Stop; does nothing when idle.
void StopPlayback();
void ShowIdle();
