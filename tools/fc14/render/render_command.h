// fc14 render: one module to a WAV file, raw samples or standard output.
#pragma once

#include <string>
#include <vector>

namespace fc14tool {

// Runs the command on the arguments after "render"; returns the exit status.
int RenderCommand(const std::vector<std::string>& args);

}  // namespace fc14tool
