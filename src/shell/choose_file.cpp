// The open-file dialog and the settings file that remembers the last module directory.
#include "shell/choose_file.h"

#include <commdlg.h>

#include <cstring>

#include "shell/main_window.h"

std::array<char, MAX_PATH> openFileName{};
std::array<char, MAX_PATH> lastDirectory{};

namespace {

constexpr char kSettingsFile[] = "zantor.ini";
constexpr char kSettingsSection[] = "FC14TUNES";
constexpr char kSettingsKey[] = "DIRECTORY";
// Pairs of description and pattern; the literal's own terminator ends the list.
constexpr char kModuleFilter[] = "FC 1.4 Music (*.FC4)\0*.fc4\0All files (*.*)\0*.*\0";

// The drive and directory of path, keeping the trailing separator: "C:\MODS\SUNRISE.FC4" gives
// "C:\MODS\". Both parts are a prefix of the path, so the result is the path up to its last
// separator, or its drive when it has no separator.
void RememberDirectoryOf(const char* path) {
    std::size_t length = (path[0] != '\0' && path[1] == ':') ? 2 : 0;
    for (std::size_t i = length; path[i] != '\0'; ++i) {
        if (path[i] == '\\' || path[i] == '/') {
            length = i + 1;
        }
    }
    std::memcpy(lastDirectory.data(), path, length);
    lastDirectory[length] = '\0';
}

}  // namespace

const char* ChooseModuleFile() {
    // Read anew before every dialog: another copy of the program may have moved it.
    GetPrivateProfileStringA(kSettingsSection, kSettingsKey, "", lastDirectory.data(),
                             lastDirectory.size(), kSettingsFile);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = hMainWnd;
    dialog.hInstance = nullptr;
    dialog.lpstrFilter = kModuleFilter;
    dialog.lpstrCustomFilter = nullptr;
    dialog.nMaxCustFilter = 0;
    dialog.nFilterIndex = 1;
    openFileName[0] = '\0';
    dialog.lpstrFile = openFileName.data();
    dialog.nMaxFile = openFileName.size();
    dialog.lpstrFileTitle = nullptr;
    dialog.nMaxFileTitle = 0;
    dialog.lpstrInitialDir = lastDirectory.data();
    dialog.lpstrTitle = "Select an FC File";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    dialog.nFileOffset = 0;
    dialog.nFileExtension = 0;
    dialog.lpstrDefExt = "fc4";
    dialog.lCustData = 0;
    dialog.lpfnHook = nullptr;
    dialog.lpTemplateName = nullptr;
    if (GetOpenFileNameA(&dialog) == 0) {
        return nullptr;
    }

    // Remembered before the file is read: a file that is then rejected still moves it.
    RememberDirectoryOf(openFileName.data());
    WritePrivateProfileStringA(kSettingsSection, kSettingsKey, lastDirectory.data(), kSettingsFile);
    return openFileName.data();
}
