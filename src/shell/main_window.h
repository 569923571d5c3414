// The main window: its class, its creation, and the window procedure that receives menu
// commands, dropped files and the wave-output device's done messages.
#pragma once

#include <windows.h>

#include <array>

// The instance given to WinMain; the About dialog is loaded from it.
extern HINSTANCE hAppInstance;
// Null until the window is created; the owner of the open-file dialog and the receiver of the
// device's done messages.
extern HWND hMainWnd;
// The first path of a drop.
extern std::array<wchar_t, MAX_PATH> dropPath;
// Set once the device is open and the mixer's tables exist. Play commands and drops that arrive
// earlier (from inside a start-up message box) are ignored.
extern int startupComplete;

// Returns the class atom, or 0 when the class cannot be registered.
ATOM RegisterMainClass(HINSTANCE instance);
// Creates and shows the main window. Returns 1 with hMainWnd set, or 0.
int CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Carries out one menu command, then has the client area repainted.
void OnCommand(HWND window, WORD command);
