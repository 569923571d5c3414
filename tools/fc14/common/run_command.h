// The way every command starts: its arguments read, its help or a usage error printed, or the
// request handed to the command.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

namespace fc14tool {

// Reads `args` (the arguments after the command word) as a request of `command`. Prints
// help() and returns 0 when the help is asked for; says what is wrong and returns 2 when the
// arguments are mistaken; otherwise returns run(request), the command's exit status.
int RunCommand(const std::string& command, const std::vector<std::string>& args,
               std::string (*help)(), int (*run)(const Request&));

}  // namespace fc14tool
