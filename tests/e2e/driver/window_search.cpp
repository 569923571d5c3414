// Finding the player's windows from another process. Window titles and control texts are read
// with WM_GETTEXT, which the platform carries across processes.
#include "window_search.h"

#include <cstdio>

namespace {

struct DialogSearch {
    const std::string* title;
    bool shownOnly;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    if ((IsWindowVisible(window) || !search->shownOnly) && WindowClass(window) == "#32770" &&
        WindowTitle(window) == *search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    std::printf("  control id=%d class=%s text=\"%s\"\n", GetDlgCtrlID(control),
                WindowClass(control).c_str(), WindowTitle(control).c_str());
    return TRUE;
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    std::printf("seen: window class=%s title=\"%s\"\n", WindowClass(window).c_str(),
                WindowTitle(window).c_str());
    if (WindowClass(window) == "#32770") {
        EnumChildWindows(window, PrintControl, 0);
    }
    return TRUE;
}

}  // namespace

HWND FindMainWindow() {
    return FindWindowA("VORNEX", nullptr);
}

HWND FindDialog(const std::string& title, bool shownOnly) {
    DialogSearch search{&title, shownOnly, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string WindowTitle(HWND window) {
    char text[512] = {};
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::string WindowClass(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

void PrintSeen() {
    if (!FindMainWindow()) {
        std::printf("seen: no window of class VORNEX\n");
    }
    EnumWindows(PrintTopLevel, 0);
}

void PrintControls(HWND dialog) {
    EnumChildWindows(dialog, PrintControl, 0);
}
