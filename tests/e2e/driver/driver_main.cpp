// zantor-driver: drives a running zantor.exe from a second process, as a user's clicks and
// keys would, and prints what it finds. One step per run; the test harness chains the steps.
// Every wait polls with a bound; a step that fails prints what was on the screen and exits 1.
// Arguments and output are UTF-8, so that file names and titles outside the ANSI code page
// pass whole.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "window_search.h"

namespace {

constexpr DWORD kPollMs = 50;
// The file-name field of the open-file dialog: a ComboBoxEx32 holding a ComboBox holding the
// Edit that a user types into.
constexpr int kFileNameField = 0x47C;
// The folder the open-file dialog shows ("Look in").
constexpr int kFolderField = 0x471;
// The text of a message box is the static control with this id.
constexpr int kMessageBoxText = 0xFFFF;

int Fail(const std::string& what) {
    std::printf("failed: %s\n", what.c_str());
    PrintSeen();
    return 1;
}

// Polls `done` every kPollMs until it holds or `timeoutMs` has passed; returns whether it held.
template <typename Condition>
bool PollUntil(DWORD timeoutMs, Condition done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= timeoutMs) {
            return false;
        }
        Sleep(kPollMs);
    }
    return true;
}

HWND WaitDialog(const std::string& title, DWORD timeoutMs) {
    HWND dialog = nullptr;
    PollUntil(timeoutMs, [&] { return (dialog = FindDialog(title)) != nullptr; });
    return dialog;
}

bool WaitGone(HWND window, DWORD timeoutMs) {
    return PollUntil(timeoutMs, [&] { return !IsWindow(window); });
}

HWND FileNameEdit(HWND dialog) {
    HWND field = GetDlgItem(dialog, kFileNameField);
    if (field && WindowClass(field) == "ComboBoxEx32") {
        field = FindWindowExA(field, nullptr, "ComboBox", nullptr);
    }
    if (field && WindowClass(field) == "ComboBox") {
        field = FindWindowExA(field, nullptr, "Edit", nullptr);
    }
    return field && WindowClass(field) == "Edit" ? field : nullptr;
}

void PrintRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("rect=%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right, rect.bottom);
}

// main-window MS: waits until the main window is shown; prints its title and place on screen.
int MainWindow(DWORD timeoutMs) {
    HWND window = nullptr;
    if (!PollUntil(timeoutMs, [&] {
            window = FindMainWindow();
            return window && IsWindowVisible(window);
        })) {
        return Fail("no window of class VORNEX was shown");
    }
    std::printf("title=%s\n", WindowTitle(window).c_str());
    PrintRect(window);
    return 0;
}

// expect-title TEXT MS: waits until the main window's title is exactly TEXT.
int ExpectTitle(const std::string& text, DWORD timeoutMs) {
    std::string last = "(no window of class VORNEX)";
    if (!PollUntil(timeoutMs, [&] {
            HWND window = FindMainWindow();
            if (window) {
                last = WindowTitle(window);
            }
            return window && last == text;
        })) {
        return Fail("title \"" + text + "\" expected, last seen \"" + last + "\"");
    }
    std::printf("title=%s\n", last.c_str());
    return 0;
}

int PostToMain(UINT message, WPARAM wParam) {
    HWND window = FindMainWindow();
    if (!window) {
        return Fail("no window of class VORNEX to post to");
    }
    PostMessageA(window, message, wParam, 0);
    return 0;
}

// sync MS: returns once the player's thread has handled a message sent now, so that
// everything posted to it before has been handled too, or it sits in a modal loop.
int Sync(DWORD timeoutMs) {
    HWND window = FindMainWindow();
    DWORD_PTR result = 0;
    if (!window || !SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result)) {
        return Fail("the main window did not answer within " + std::to_string(timeoutMs) + " ms");
    }
    return 0;
}

// dialog TITLE MS: waits for a dialog or message box with that title; prints its message
// text, the folder an open-file dialog shows, its place on screen and its controls.
int Dialog(const std::string& title, DWORD timeoutMs) {
    HWND dialog = WaitDialog(title, timeoutMs);
    if (!dialog) {
        return Fail("no dialog titled \"" + title + "\" was shown");
    }
    if (HWND text = GetDlgItem(dialog, kMessageBoxText)) {
        std::printf("text=%s\n", ControlText(text).c_str());
    }
    if (HWND folder = GetDlgItem(dialog, kFolderField)) {
        std::printf("folder=%s\n", ControlText(folder).c_str());
    }
    PrintRect(dialog);
    PrintControls(dialog);
    return 0;
}

// no-dialog TITLE: fails if a dialog with that title exists, shown or not.
int NoDialog(const std::string& title) {
    if (FindDialog(title, false)) {
        return Fail("a dialog titled \"" + title + "\" exists");
    }
    return 0;
}

// gone TITLE MS: waits until no dialog with that title exists.
int Gone(const std::string& title, DWORD timeoutMs) {
    if (!PollUntil(timeoutMs, [&] { return FindDialog(title, false) == nullptr; })) {
        return Fail("dialog \"" + title + "\" still exists");
    }
    return 0;
}

// press TITLE ID MS: clicks the button ID of the dialog TITLE and waits until the dialog is gone.
int Press(const std::string& title, int id, DWORD timeoutMs) {
    const std::string button = std::to_string(id);
    HWND dialog = WaitDialog(title, timeoutMs);
    if (!dialog) {
        return Fail("no dialog titled \"" + title + "\" to press " + button + " in");
    }
    if (!GetDlgItem(dialog, id)) {
        return Fail("dialog \"" + title + "\" has no control " + button);
    }
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    if (!WaitGone(dialog, timeoutMs)) {
        return Fail("dialog \"" + title + "\" still open after pressing " + button);
    }
    return 0;
}

// close-dialog TITLE MS: clicks the close button of the dialog TITLE's title bar and waits until
// the dialog is gone.
int CloseDialog(const std::string& title, DWORD timeoutMs) {
    HWND dialog = WaitDialog(title, timeoutMs);
    if (!dialog) {
        return Fail("no dialog titled \"" + title + "\" to close");
    }
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!WaitGone(dialog, timeoutMs)) {
        return Fail("dialog \"" + title + "\" still open after its close button");
    }
    return 0;
}

// choose TITLE PATH MS: types PATH into the open-file dialog's name field, presses Open and
// waits until the dialog is gone.
int Choose(const std::string& title, const std::string& path, DWORD timeoutMs) {
    HWND dialog = WaitDialog(title, timeoutMs);
    if (!dialog) {
        return Fail("no open-file dialog titled \"" + title + "\" was shown");
    }
    HWND edit = nullptr;
    if (!PollUntil(timeoutMs, [&] { return (edit = FileNameEdit(dialog)) != nullptr; })) {
        return Fail("the open-file dialog has no file-name field");
    }
    const std::wstring name = Wide(path);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    if (!WaitGone(dialog, timeoutMs)) {
        return Fail("the open-file dialog is still open after choosing \"" + path + "\"");
    }
    return 0;
}

// The width and height a static control's text takes when the control draws it in `font`:
// broken at words into lines of the control's width and aligned as its style says. False when
// the control is not one that draws its text so.
bool StaticTextExtent(HWND control, HFONT font, SIZE& needed) {
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    UINT format = DT_EXPANDTABS | DT_WORDBREAK | ((style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0);
    switch (style & SS_TYPEMASK) {
        case SS_LEFT:
            format |= DT_LEFT;
            break;
        case SS_CENTER:
            format |= DT_CENTER;
            break;
        case SS_RIGHT:
            format |= DT_RIGHT;
            break;
        default:
            return false;
    }
    RECT client{};
    GetClientRect(control, &client);
    RECT text{0, 0, client.right, 0};
    const std::wstring content = Wide(ControlText(control));
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    DrawTextW(screen, content.c_str(), -1, &text, format | DT_CALCRECT);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    needed = {text.right - text.left, text.bottom - text.top};
    return true;
}

struct FitSearch {
    HFONT font;
    int tooLarge;
};

BOOL CALLBACK CheckStaticText(HWND control, LPARAM param) {
    auto* search = reinterpret_cast<FitSearch*>(param);
    SIZE needed{};
    if (WindowClass(control) != "Static" || !StaticTextExtent(control, search->font, needed)) {
        return TRUE;
    }
    RECT client{};
    GetClientRect(control, &client);
    const bool fits = needed.cx <= client.right && needed.cy <= client.bottom;
    std::printf("  %s id=%d text=\"%s\" needs=%ldx%ld has=%ldx%ld\n", fits ? "fits" : "CUT",
                GetDlgCtrlID(control), ControlText(control).c_str(), needed.cx, needed.cy,
                client.right, client.bottom);
    search->tooLarge += fits ? 0 : 1;
    return TRUE;
}

// text-fits TITLE POINTS FACE MS: checks that the text of every static control of the dialog
// TITLE fits its control, measured in the dialog's font (FACE at POINTS), which this process
// makes as the dialog manager makes it from the template.
int TextFits(const std::string& title, int points, const std::string& face, DWORD timeoutMs) {
    HWND dialog = WaitDialog(title, timeoutMs);
    if (!dialog) {
        return Fail("no dialog titled \"" + title + "\" was shown");
    }
    HDC screen = GetDC(nullptr);
    const int pixels = MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    FitSearch search{
        CreateFontW(-pixels, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                    PROOF_QUALITY, FF_DONTCARE, Wide(face).c_str()),
        0};
    EnumChildWindows(dialog, CheckStaticText, reinterpret_cast<LPARAM>(&search));
    DeleteObject(search.font);
    if (search.tooLarge != 0) {
        return Fail(std::to_string(search.tooLarge) + " text(s) of dialog \"" + title +
                    "\" do not fit their control");
    }
    return 0;
}

// post-key TITLE ID VK: posts a press and release of the virtual key VK to the control ID of
// the dialog TITLE, the control that has the keyboard focus, as the keyboard would.
int PostKey(const std::string& title, int id, WPARAM key) {
    HWND dialog = FindDialog(title);
    HWND control = dialog ? GetDlgItem(dialog, id) : nullptr;
    if (!control) {
        return Fail("no control " + std::to_string(id) + " in a dialog titled \"" + title + "\"");
    }
    constexpr LPARAM kRepeatOnce = 1;
    constexpr LPARAM kReleased = kRepeatOnce | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    PostMessageA(control, WM_KEYDOWN, key, kRepeatOnce);
    PostMessageA(control, WM_KEYUP, key, kReleased);
    return 0;
}

// hold PATH: opens the file without sharing it, so that no other program can open it, and
// keeps it so until standard input ends.
int Hold(const std::string& path) {
    HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Fail("cannot open \"" + path + "\" (error " + std::to_string(GetLastError()) + ")");
    }
    std::printf("held\n");
    char byte = 0;
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1) {
    }
    CloseHandle(file);
    return 0;
}

int Usage() {
    std::printf(
        "usage: zantor-driver main-window MS | expect-title TEXT MS | command ID | close |\n"
        "         sync MS | dialog TITLE MS | no-dialog TITLE | gone TITLE MS |\n"
        "         press TITLE ID MS | close-dialog TITLE MS | choose TITLE PATH MS |\n"
        "         post-key TITLE ID VK | text-fits TITLE POINTS FACE MS | hold PATH | seen\n");
    return 2;
}

DWORD Number(const std::string& text) {
    return std::strtoul(text.c_str(), nullptr, 0);
}

}  // namespace

// The wide entry point: the narrow arguments would come in the ANSI code page.
int wmain(int argc, wchar_t** wideArgv) {
    // Unbuffered, so that the harness reads each line as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::vector<std::string> argv;
    for (int i = 0; i < argc; ++i) {
        argv.push_back(Utf8(wideArgv[i]));
    }
    const std::string verb = argc > 1 ? argv[1] : "";
    const auto id = [&](int index) { return static_cast<int>(Number(argv[index])); };
    if (verb == "main-window" && argc == 3) {
        return MainWindow(Number(argv[2]));
    }
    if (verb == "expect-title" && argc == 4) {
        return ExpectTitle(argv[2], Number(argv[3]));
    }
    if (verb == "command" && argc == 3) {
        return PostToMain(WM_COMMAND, Number(argv[2]));
    }
    if (verb == "close" && argc == 2) {
        // The title bar's close button reaches the window as this system command.
        return PostToMain(WM_SYSCOMMAND, SC_CLOSE);
    }
    if (verb == "sync" && argc == 3) {
        return Sync(Number(argv[2]));
    }
    if (verb == "dialog" && argc == 4) {
        return Dialog(argv[2], Number(argv[3]));
    }
    if (verb == "no-dialog" && argc == 3) {
        return NoDialog(argv[2]);
    }
    if (verb == "gone" && argc == 4) {
        return Gone(argv[2], Number(argv[3]));
    }
    if (verb == "press" && argc == 5) {
        return Press(argv[2], id(3), Number(argv[4]));
    }
    if (verb == "close-dialog" && argc == 4) {
        return CloseDialog(argv[2], Number(argv[3]));
    }
    if (verb == "choose" && argc == 5) {
        return Choose(argv[2], argv[3], Number(argv[4]));
    }
    if (verb == "post-key" && argc == 5) {
        return PostKey(argv[2], id(3), Number(argv[4]));
    }
    if (verb == "text-fits" && argc == 6) {
        return TextFits(argv[2], id(3), argv[4], Number(argv[5]));
    }
    if (verb == "hold" && argc == 3) {
        return Hold(argv[2]);
    }
    if (verb == "seen" && argc == 2) {
        PrintSeen();
        return 0;
    }
    return Usage();
}
