// Starting a module file and returning the window to idle.
#include "shell/play_module.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "replay/load_file_win32.h"
#include "replay/replay.h"
#include "shell/main_window.h"
#include "shell/resource_ids.h"
#include "waveout/wave_out.h"

zantor::Tune playerTune{};
zantor::ModuleImage moduleImage;
std::array<wchar_t, 17> titleText{};

void TickTune(void* tune) {
    zantor::Tune& ticked = *static_cast<zantor::Tune*>(tune);
    zantor::FcTick(ticked.replay, ticked.channels);
}

namespace {

// The file name of path without its last extension: the text after the last separator (or
// after a leading drive when there is none), cut at its last ".".
std::wstring_view BaseName(std::wstring_view path) {
    std::size_t start = (path.size() >= 2 && path[1] == L':') ? 2 : 0;
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring_view::npos) {
        start = separator + 1;
    }
    std::wstring_view name = path.substr(start);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring_view::npos) {
        name = name.substr(0, dot);
    }
    return name;
}

void ShowPlayingTitle(const wchar_t* path) {
    constexpr std::wstring_view kPlaying = L"Playing:";
    // The title holds 16 characters: "Playing:" and as much of the name as fits after it.
    const std::wstring_view name = BaseName(path).substr(0, titleText.size() - 1 - kPlaying.size());
    wchar_t* end = std::copy(kPlaying.begin(), kPlaying.end(), titleText.data());
    end = std::copy(name.begin(), name.end(), end);
    *end = L'\0';
    SetWindowTextW(hMainWnd, titleText.data());
}

}  // namespace

void PlayModuleFile(const wchar_t* path) {
    SetWindowTextW(hMainWnd, kIdleTitle);
    if (playing != 0) {
        StopPlayback();
    }
    if (moduleImage) {
        moduleImage = zantor::ModuleImage{};
    }
    moduleImage = zantor::LoadFileImage(path);
    if (!moduleImage) {
        return;
    }
    if (zantor::FcStart(playerTune.replay, playerTune.channels, moduleImage.view()) == 0) {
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
    SetWindowTextW(hMainWnd, kIdleTitle);
}
