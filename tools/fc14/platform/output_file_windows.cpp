// The Windows side of a render's output: the bytes go to a file that the system makes with a
// unique name in the target's folder, and that replaces the target once complete. Names are UTF-8
// here and UTF-16 at the system's calls.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "file_names.h"
#include "output_file_platform.h"
#include "wide_text_windows.h"

namespace fc14tool {

namespace {

// The system's sentence for an error code, without its full stop and line break.
std::string SystemMessage(DWORD code) {
    wchar_t text[256] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, std::size(text), nullptr);
    std::string message = Utf8FromWide(std::wstring_view(text, length));
    while (!message.empty() && std::strchr(".\r\n ", message.back()) != nullptr) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace

bool PrepareStandardOutput() {
    // A console, not _isatty: that also says yes for NUL, which takes samples well.
    DWORD consoleMode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &consoleMode) != 0) {
        return false;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    return true;
}

std::string OpenOutputFile(OutputFile& output) {
    // In the target's folder, so that the replace is a rename within one volume.
    std::filesystem::path folder = PathOf(output.name).parent_path();
    if (folder.empty()) {
        folder = std::filesystem::current_path();
    }
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(folder.c_str(), L"fc1", 0, temporary) == 0) {
        return SystemMessage(GetLastError());
    }
    output.stream = _wfopen(temporary, L"wb");
    if (output.stream == nullptr) {
        const std::string reason = std::strerror(errno);
        DeleteFileW(temporary);
        return reason;
    }
    output.temporary = Utf8FromWide(temporary);
    output.replaced = output.name;
    return "";
}

std::string ReplaceWithTemporary(const OutputFile& output) {
    if (MoveFileExW(WideFromUtf8(output.temporary).c_str(), WideFromUtf8(output.replaced).c_str(),
                    MOVEFILE_REPLACE_EXISTING) == 0) {
        return SystemMessage(GetLastError());
    }
    return "";
}

void RemoveTemporary(const OutputFile& output) {
    DeleteFileW(WideFromUtf8(output.temporary).c_str());
}

// The console's Ctrl-C ends the program at once here, and a new file takes the folder's rights:
// nothing is to be readied.
void PrepareOutputs() {}

void WriteOnSignal(const char* /*note*/) {}

}  // namespace fc14tool
