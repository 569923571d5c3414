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

std::string WindowTitle(HWND window);
std::string WindowClass(HWND window);

// Prints every visible top-level window, and the controls of each dialog among them, so that a
// failing step shows what was on the screen.
void PrintSeen();

// Prints the controls of a dialog, its children's children included: id, class and text.
void PrintControls(HWND dialog);
