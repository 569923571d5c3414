// Finding the player's windows from another process: the main window by its class, dialogs and
// message boxes by their title, and a printout of everything visible for failure reports.
#pragma once

#include <windows.h>

#include <string>

// The main window of the player (class "VORNEX"), or null.
HWND FindMainWindow();

// A dialog-class window ("#32770") whose title is exactly `title`, or null. A dialog that
// exists but is not shown yet counts only when `shownOnly` is false.
HWND FindDialog(const std::string& title, bool shownOnly = true);

// Texts cross the driver's edges as UTF-8: its arguments, its output and these.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

// The caption of a top-level window.
std::string WindowTitle(HWND window);
// The text of a control.
std::string ControlText(HWND control);
std::string WindowClass(HWND window);

// Prints every visible top-level window, and the controls of each dialog among them, so that a
// failing step shows what was on the screen.
void PrintSeen();

// Prints the controls of a dialog, its children's children included: id, class and text.
void PrintControls(HWND dialog);
