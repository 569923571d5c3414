// Text on Windows: the arguments come from the UTF-16 command line, since the narrow argv that
// the C runtime makes holds the ANSI code page only, and a name outside it arrives as question
// marks. Text for a console goes to it in UTF-16; a pipe or a file gets the UTF-8 bytes.
#include <io.h>
#include <windows.h>
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>

#include "program_text.h"
#include "wide_text_windows.h"

namespace fc14tool {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv + 1, argv + argc);  // no memory for the wide ones
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

void WriteText(std::FILE* stream, std::string_view text) {
    // The console's own call, not its code page set to UTF-8: the C runtime hands a console
    // what it is given a byte or two at a time, and a character split so is lost.
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode) == 0) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::fflush(stream);  // what the stream holds comes first
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace fc14tool
