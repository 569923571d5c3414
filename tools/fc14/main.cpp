// fc14: renders Future Composer 1.4 modules to WAV files, plays them, and tells what a module
// holds.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "info_command.h"
#include "play_usage.h"
#include "render_command.h"
#include "report.h"
#include "zantor/zantor.h"

namespace {

using namespace fc14tool;

int PlayCommand(const std::vector<std::string>& args) {
    Request request;
    request.command = "play";
    if (const std::string problem = ParseRequest(args, request); !problem.empty()) {
        return UsageError(problem);
    }
    return PlayRequest(request);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return UsageError("say what to do");
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("fc14 %s\n", zantor_version());
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "render") {
        return RenderCommand(rest);
    }
    if (args[0] == "info") {
        return InfoCommand(rest);
    }
    if (args[0] == "play") {
        return PlayCommand(rest);
    }
    return UsageError("unknown command " + args[0]);
}
