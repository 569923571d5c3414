// How fc14 tells a user what went wrong: one line on standard error, and the exit status.
#pragma once

#include <string>

namespace fc14tool {

// Prints "fc14: message" on standard error, its control characters shown as '?' (a message
// names files, and a name may hold anything).
void Say(const std::string& message);
// Says the message and returns 1, the status of a file that cannot be done.
int Fail(const std::string& message);
// Says "message; see fc14 COMMAND --help" (without a command: fc14 --help) and returns 2, the
// status of a mistaken command line.
int UsageError(const std::string& message, const std::string& command = "");

}  // namespace fc14tool
