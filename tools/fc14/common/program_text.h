// The text the program takes in and gives out, as the platform hands it over: each build's
// platform file gives its own (program_text_posix.cpp, program_text_windows.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fc14tool {

// The arguments after the program's name, as file names and the rest of the program take them:
// on POSIX systems the bytes as given; on Windows UTF-8, read from the system's UTF-16 command
// line, so that a name outside the ANSI code page arrives whole.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Writes text that may hold names (UTF-8 on Windows) to standard output or standard error. The
// bytes as they are, except to a Windows console, which is handed the text as UTF-16: its code
// page would show other characters than the ANSI code page's as question marks or worse.
void WriteText(std::FILE* stream, std::string_view text);

}  // namespace fc14tool
