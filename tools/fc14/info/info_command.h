// fc14 info: what a module holds, what its tune uses, how long a pass is, and the limits of the
// format it breaks.
#pragma once

#include <string>
#include <vector>

namespace fc14tool {

// Runs the command on the arguments after "info"; returns the exit status.
int InfoCommand(const std::vector<std::string>& args);

}  // namespace fc14tool
