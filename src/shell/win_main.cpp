// The program's entry point: start-up in its fixed order, then the message loop. Every way out
// returns 0.
#include <windows.h>
// The shell declarations build on the types of windows.h.
#include <shellapi.h>

#include "mixer/mixer.h"
#include "replay/replay.h"
#include "shell/main_window.h"
#include "shell/play_module.h"
#include "waveout/wave_out.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR /*commandLine*/,
                   int showCommand) {
    hAppInstance = instance;
    // On Win32 the previous instance is always null; otherwise the class exists already.
    if (previousInstance == nullptr && RegisterMainClass(instance) == 0) {
        return 0;
    }
    if (CreateMainWindow(instance, showCommand) == 0) {
        return 0;
    }
    DragAcceptFiles(hMainWnd, TRUE);
    // The device is opened with the main window as the receiver of its done messages, so the
    // window has to exist first. Both steps show their own message box when they fail.
    if (WaveProbe() == 0 || WaveOpen(hMainWnd) == 0) {
        return 0;
    }
    if (zantor::MixerInit(playerTune.mixer, TickTune, &playerTune, zantor::kTickRate,
                          zantor::kSampleRate) == 0) {
        // Without its tables the mixer cannot render: end like the device failures, leaving
        // the device closed.
        WaveClose();
        return 0;
    }
    startupComplete = 1;

    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) != 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // WM_QUIT's wParam: 0, from WM_DESTROY.
    return static_cast<int>(message.wParam);
}
