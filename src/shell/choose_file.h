// Choosing a module in the open-file dialog, which opens in the directory remembered in the
// settings file and remembers the directory of each file chosen. Paths are wide all the way, so
// that names outside the ANSI code page come through whole.
#pragma once

#include <windows.h>

#include <array>

// Receives the path chosen in the dialog; emptied before each dialog.
extern std::array<wchar_t, MAX_PATH> openFileName;
// The remembered directory, read from the settings file before each dialog.
extern std::array<wchar_t, MAX_PATH> lastDirectory;

// Shows the dialog. Returns the chosen full path (openFileName), or null when the dialog was
// cancelled or failed; only a chosen file rewrites the remembered directory.
const wchar_t* ChooseModuleFile();
