// Text on POSIX systems: bytes, as names are, in and out.
#include "program_text.h"

namespace fc14tool {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void WriteText(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace fc14tool
