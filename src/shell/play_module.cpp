// Starting a module file and returning the window to idle.
#include "shell/play_module.h"

#include <windows.h>

#include <cstdio>
#include <string_view>

#include "replay/replay.h"
#include "shell/main_window.h"
#include "shell/resource_ids.h"
#include "waveout/wave_out.h"

Tune playerTune{};
ModuleImage moduleImage;
std::array<char, 17> titleText{};

namespace {

// The file name of path without its last extension: the text after the last separator (or
// after a leading drive when there is none), cut at its last ".".
std::string_view BaseName(std::string_view path) {
    std::size_t start = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
    const std::size_t separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos) {
        start = separator + 1;
    }
    std::string_view name = path.substr(start);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return name;
}

void ShowPlayingTitle(const char* path) {
    const std::string_view name = BaseName(path);
    // The title holds 16 characters; snprintf cuts the rest.
    std::snprintf(titleText.data(), titleText.size(), "Playing:%.*s", static_cast<int>(name.size()),
                  name.data());
    SetWindowTextA(hMainWnd, titleText.data());
}

}  // namespace

void PlayModuleFile(const char* path) {
    SetWindowTextA(hMainWnd, kIdleTitle);
    if (playing != 0) {
        StopPlayback();
    }
    if (moduleImage) {
        moduleImage = ModuleImage{};
    }
    moduleImage = LoadFileImage(path);
    if (!moduleImage) {
        return;
    }
    if (FcStart(playerTune, moduleImage.view()) == 0) {
        // The box has no owner, so a drop or a Play command can run PlayModuleFile again while
        // it is shown; every change of this call is complete by now, and none follows it.
        MessageBoxA(nullptr, "Not a FuturComposer 1.4 Module", "ZANTOR-Error",
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    WaveStart(playerTune);
    EnableMenuItem(GetMenu(hMainWnd), IDM_STOP, MF_BYCOMMAND | MF_ENABLED);
    ShowPlayingTitle(path);
}

void StopPlayback() {
    if (playing == 0) {
        return;
    }
    WaveStop();
    ShowIdle();
}

void ShowIdle() {
    EnableMenuItem(GetMenu(hMainWnd), IDM_STOP, MF_BYCOMMAND | MF_GRAYED);
    SetWindowTextA(hMainWnd, kIdleTitle);
}
