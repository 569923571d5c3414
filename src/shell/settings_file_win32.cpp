// Converts the settings file to UTF-16LE in place, before the program writes to it.
#include <windows.h>

#include <string>

#include "shell/settings_file.h"

namespace {

// More than any settings file of the program holds: a larger one is left as it is.
constexpr DWORD kLargestConverted = 1 << 16;

bool StartsWithByteOrderMark(const std::string& bytes) {
    return bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

}  // namespace

void MakeSettingsFileUnicode(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    // A result of MAX_PATH or more is the size the buffer would need, not a length written, so
    // folder then holds no path.
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    std::string ansi(kLargestConverted, '\0');
    DWORD got = 0;
    // A read that fills the buffer may have left bytes behind, so a file of 65536 bytes or more
    // stays unconverted.
    if (ReadFile(file, ansi.data(), kLargestConverted, &got, nullptr) != 0 &&
        got < kLargestConverted) {
        ansi.resize(got);
        if (!StartsWithByteOrderMark(ansi)) {
            const int size = static_cast<int>(got);
            const int characters = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
            // The string starts as all marks and the second conversion call overwrites all but the
            // first. A new file gives got = 0 and characters = 0, so the mark alone is written.
            std::wstring text(1 + static_cast<std::size_t>(characters), L'\xFEFF');
            MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, text.data() + 1, characters);
            DWORD written = 0;
            // The read left the file pointer behind the old text; without this the converted text
            // would be appended to it.
            SetFilePointer(file, 0, nullptr, FILE_BEGIN);
            WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                      &written, nullptr);
            SetEndOfFile(file);
        }
    }
    CloseHandle(file);
}
