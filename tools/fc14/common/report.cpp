// The two ways of failing, and the one way of saying anything on standard error.
#include "report.h"

#include <cstdio>

#include "printable.h"

namespace fc14tool {

void Say(const std::string& message) {
    std::fprintf(stderr, "fc14: %s\n", Printable(message).c_str());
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
