// Finding the player's windows from another process. Titles are read with GetWindowTextW, which
// takes another process's caption without a message; control texts with WM_GETTEXT, which the
// platform carries across processes. Every text leaves here as UTF-8.
#include "window_search.h"

#include <cstdio>
#include <iterator>

namespace {

// Travels through EnumWindows as its LPARAM. The title is borrowed, not copied, which holds
// because the enumeration ends before FindDialog returns.
struct DialogSearch {
    const std::string* title;
    bool shownOnly;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    // Visibility and class are tested first, so captions are read only from dialog-class windows.
    if ((IsWindowVisible(window) || !search->shownOnly) && WindowClass(window) == "#32770" &&
        WindowTitle(window) == *search->title) {
        search->found = window;
        // FALSE ends the enumeration, so among dialogs with equal titles the first one enumerated
        // wins.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    std::printf("  control id=%d class=%s text=\"%s\"\n", GetDlgCtrlID(control),
                WindowClass(control).c_str(), ControlText(control).c_str());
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
    // The null title matches any caption, so the window is still found after its title changes.
    return FindWindowA("VORNEX", nullptr);
}

HWND FindDialog(const std::string& title, bool shownOnly) {
    DialogSearch search{&title, shownOnly, nullptr};
    // The return value is no use here, since EnumWindows also returns FALSE when the callback
    // stops it on a match; `found` stays null without one.
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Utf8(const std::wstring& text) {
    // The first call only measures. With an explicit length no terminator is counted: L"é" is one
    // wchar_t and gives size 2, and empty text gives 0 and so an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring Wide(const std::string& utf8) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::string WindowTitle(HWND window) {
    // Holds 511 characters and the terminator, so a longer caption comes back cut; zeroed, it
    // reads as empty if the call fails.
    wchar_t text[512] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return Utf8(text);
}

std::string ControlText(HWND control) {
    wchar_t text[512] = {};
    // The timeout keeps a hung player from blocking the driver: after at most about 2000 ms per
    // control, the zeroed buffer yields empty text.
    SendMessageTimeoutW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return Utf8(text);
}

std::string WindowClass(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

void PrintSeen() {
    // A main window that exists but is hidden gets no line from either step.
    if (!FindMainWindow()) {
        std::printf("seen: no window of class VORNEX\n");
    }
    EnumWindows(PrintTopLevel, 0);
}

void PrintControls(HWND dialog) {
    EnumChildWindows(dialog, PrintControl, 0);
}
