// Choosing a module in the open-file dialog, which opens in the directory remembered in the
// settings file and remembers the directory of each file chosen.
#pragma once

#include <windows.h>

#include <array>

// Receives the path chosen in the dialog; emptied before each dialog.
extern std::array<char, MAX_PATH> openFileName;
// The remembered directory, read from the settings file before each dialog.
extern std::array<char, MAX_PATH> lastDirectory;

// Shows the dialog. Returns the chosen full path (openFileName), or null when the dialog was
// cancelled or failed; only a chosen file rewrites the remembered directory.
const char* ChooseModuleFile();
