// The open-file dialog and the settings file that remembers the last module directory.
#include "shell/choose_file.h"

#include <commdlg.h>

#include <algorithm>

#include "shell/main_window.h"
#include "shell/settings_file.h"

std::array<wchar_t, MAX_PATH> openFileName{};
std::array<wchar_t, MAX_PATH> lastDirectory{};

namespace {

constexpr wchar_t kSettingsFile[] = L"zantor.ini";
constexpr wchar_t kSettingsSection[] = L"FC14TUNES";
constexpr wchar_t kSettingsKey[] = L"DIRECTORY";
// Pairs of description and pattern; the literal's own terminator ends the list.
constexpr wchar_t kModuleFilter[] = L"FC 1.4 Music (*.FC4)\0*.fc4\0All files (*.*)\0*.*\0";

// The drive and directory of path, keeping the trailing separator: "C:\MODS\SUNRISE.FC4" gives
// "C:\MODS\". Both parts are a prefix of the path, so the result is the path up to its last
// separator, or its drive when it has no separator.
void RememberDirectoryOf(const wchar_t* path) {
    std::size_t length = (path[0] != L'\0' && path[1] == L':') ? 2 : 0;
    for (std::size_t i = length; path[i] != L'\0'; ++i) {
        if (path[i] == L'\\' || path[i] == L'/') {
            length = i + 1;
        }
    }
    std::copy_n(path, length, lastDirectory.data());
    lastDirectory[length] = L'\0';
}

}  // namespace

const wchar_t* ChooseModuleFile() {
    // Read anew before every dialog: another copy of the program may have moved it.
    GetPrivateProfileStringW(kSettingsSection, kSettingsKey, L"", lastDirectory.data(),
                             lastDirectory.size(), kSettingsFile);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    dialog.hwndOwner = hMainWnd;
    dialog.hInstance = nullptr;
    dialog.lpstrFilter = kModuleFilter;
    dialog.lpstrCustomFilter = nullptr;
    dialog.nMaxCustFilter = 0;
    dialog.nFilterIndex = 1;
    openFileName[0] = L'\0';
    dialog.lpstrFile = openFileName.data();
    dialog.nMaxFile = openFileName.size();
    dialog.lpstrFileTitle = nullptr;
    dialog.nMaxFileTitle = 0;
    dialog.lpstrInitialDir = lastDirectory.data();
    dialog.lpstrTitle = L"Select an FC File";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    dialog.nFileOffset = 0;
    dialog.nFileExtension = 0;
    dialog.lpstrDefExt = L"fc4";
    dialog.lCustData = 0;
    dialog.lpfnHook = nullptr;
    dialog.lpTemplateName = nullptr;
    if (GetOpenFileNameW(&dialog) == 0) {
        return nullptr;
    }

    // Remembered before the file is read: a file that is then rejected still moves it.
    RememberDirectoryOf(openFileName.data());
    MakeSettingsFileUnicode(kSettingsFile);
    WritePrivateProfileStringW(kSettingsSection, kSettingsKey, lastDirectory.data(), kSettingsFile);
    return openFileName.data();
}
