// The settings file's text encoding: WritePrivateProfileStringW writes a file that is not
// Unicode, or that it makes itself, in the ANSI code page, and a directory whose name lies
// outside that code page would come back as question marks.
#pragma once

// Makes the settings file `name` (a bare name lies in the Windows directory, as the profile
// calls take it) UTF-16LE with a byte-order mark, which the profile calls then keep: an absent
// file is made holding the mark alone, and a file in the ANSI code page, as earlier versions
// wrote it, is converted with all it holds. A file that cannot be opened or read is left as it
// is, and the write that follows goes as it can. Defined only in the Windows build
// (settings_file_win32.cpp).
void MakeSettingsFileUnicode(const wchar_t* name);
