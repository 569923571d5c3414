// The main window's class, its creation, its window procedure and its menu commands.
#include "shell/main_window.h"

#include <mmsystem.h>
#include <shellapi.h>

#include "mixer/mixer.h"
#include "shell/about_box.h"
#include "shell/choose_file.h"
#include "shell/play_module.h"
#include "shell/resource_ids.h"
#include "waveout/wave_out.h"

HINSTANCE hAppInstance = nullptr;
HWND hMainWnd = nullptr;
std::array<wchar_t, MAX_PATH> dropPath{};
int startupComplete = 0;

namespace {

constexpr wchar_t kClassName[] = L"VORNEX";
// The whole window, title bar and menu bar included.
constexpr int kWindowWidth = 256;
constexpr int kWindowHeight = 48;

void OnDropFiles(HDROP drop) {
    if (startupComplete != 0) {
        // Only the first file of a drop is played.
        DragQueryFileW(drop, 0, dropPath.data(), dropPath.size());
        PlayModuleFile(dropPath.data());
    }
    DragFinish(drop);
}

}  // namespace

ATOM RegisterMainClass(HINSTANCE instance) {
    // Registered wide, so that the window procedure is a Unicode one. A window whose procedure
    // is ANSI gets every text converted to the ANSI code page, SetWindowTextW's too, and the
    // playing title would lose each character of the file name outside it.
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "AppIcon");
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = L"HarlexMenu";
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass);
}

int CreateMainWindow(HINSTANCE instance, int showCommand) {
    // No sizing border and no maximize box; the class's menu becomes the menu bar.
    hMainWnd = CreateWindowExW(0, kClassName, kIdleTitle, WS_SYSMENU | WS_MINIMIZEBOX,
                               CW_USEDEFAULT, CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr,
                               nullptr, instance, nullptr);
    if (hMainWnd == nullptr) {
        return 0;
    }
    ShowWindow(hMainWnd, showCommand);
    UpdateWindow(hMainWnd);
    return 1;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            // The device first, so that nothing renders from the mixer's tables once they go.
            if (deviceOpen != 0) {
                WaveClose();
            }
            zantor::MixerFree(playerTune.mixer);
            PostQuitMessage(0);
            return 0;
        case WM_COMMAND:
            OnCommand(window, LOWORD(wParam));
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case MM_WOM_DONE:
            WaveOnDone();
            return 0;
        default:
            // WM_CLOSE among them: its default handling destroys the window, as Quit does.
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void OnCommand(HWND window, WORD command) {
    switch (command) {
        case IDM_PLAY:
            if (startupComplete != 0) {
                // A cancelled dialog changes nothing: what plays goes on playing.
                if (const wchar_t* path = ChooseModuleFile(); path != nullptr) {
                    PlayModuleFile(path);
                }
            }
            break;
        case IDM_STOP:
            StopPlayback();
            break;
        case IDM_QUIT:
            DestroyWindow(window);
            break;
        case IDM_ABOUT:
            DialogBoxParamA(hAppInstance, "DIALOG_1", window, AboutDlgProc, 0);
            break;
        default:
            break;
    }
    // After Quit the window is gone and this does nothing.
    InvalidateRect(window, nullptr, TRUE);
}
