// The two ways of failing, and the one way of saying anything on standard error.
#include "report.h"

#include <cstdio>

#include "printable.h"
#include "program_text.h"

namespace fc14tool {

void Say(const std::string& message) {
    WriteText(stderr, "fc14: " + Printable(message) + "\n");
}

int Fail(const std::string& message) {
    Say(message);
    return 1;
}

int UsageError(const std::string& message, const std::string& command) {
    Say(message + "; see fc14 " + (command.empty() ? "" : command + " ") + "--help");
    return 2;
}

}  // namespace fc14tool
