// One path from the command line to a command, so that help and mistakes look alike in all.
#include "run_command.h"

#include <cstdio>

#include "report.h"

namespace fc14tool {

int RunCommand(const std::string& command, const std::vector<std::string>& args,
               std::string (*help)(), int (*run)(const Request&)) {
    Request request;
    request.command = command;
    if (const std::string problem = ParseRequest(args, request); !problem.empty()) {
        return UsageError(problem, command);
    }
    if (request.help) {
        std::fputs(help().c_str(), stdout);
        return 0;
    }
    return run(request);
}

}  // namespace fc14tool
