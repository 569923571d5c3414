// fc14 info: loads the module and prints its facts as text or as JSON.
#include "info_command.h"

#include <cstdio>
#include <optional>

#include "info_json.h"
#include "info_text.h"
#include "load_module.h"
#include "report.h"
#include "run_command.h"
#include "usage.h"

namespace fc14tool {

namespace {

int Inform(const Request& request) {
    const std::string& path = request.inputs[0];
    std::string error;
    const std::optional<LoadedModule> module = LoadModule(path, error);
    if (!module) {
        return Fail(error);
    }
    const InfoFacts facts = GatherInfoFacts(path, *module);
    if (request.json) {
        std::printf("%s\n", InfoJsonLine(InfoObject(facts)).c_str());
    } else {
        PrintInfoText(facts);
    }
    return 0;
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args) {
    return RunCommand("info", args, InfoHelp, Inform);
}

}  // namespace fc14tool
