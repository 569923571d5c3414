// How fc14 tells a user what went wrong: one line on standard error, and the exit status.
#pragma once

#include <string>

namespace fc14tool {

// The whole usage text, as --help prints it.
std::string UsageText();

// Prints "fc14: message" on standard error, its control characters shown as '?' (a message
// names files, and a name may hold anything).
void Say(const std::string& message);
// Says the message and returns 1, the status of a file that cannot be done.
int Fail(const std::string& message);
// Prints "fc14: message" and the usage, and returns 2, the status of a mistaken command line.
int UsageError(const std::string& message);

}  // namespace fc14tool
