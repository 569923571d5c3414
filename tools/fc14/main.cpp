// fc14: renders Future Composer 1.4 modules to WAV files, plays them, and tells what a module
// holds.
#include <cstdio>
#include <string>
#include <vector>

#include "info_command.h"
#include "play_usage.h"
#include "program_text.h"
#include "render_command.h"
#include "report.h"
#include "usage.h"
#include "zantor/zantor.h"

// Picks the command by the first argument, hands it the remaining ones and returns its result as
// the exit status. --help and --version are recognised here only in first place; after a command
// they are passed on to it.
int main(int argc, char** argv) {
    using namespace fc14tool;
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    // Has to come first, since everything below reads args[0].
    if (args.empty()) {
        return UsageError("no command given");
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
