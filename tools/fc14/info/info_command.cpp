// fc14 info: loads the module and prints its facts as text or as JSON; for several files or a
// folder, one JSON array of them with each file's size and SHA-256.
#include "info_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "batch_inputs.h"
#include "batch_platform.h"
#include "batch_run.h"
#include "file_names.h"
#include "file_sha256.h"
#include "info_json.h"
#include "info_text.h"
#include "load_module.h"
#include "replay/module_size_limit.h"
#include "report.h"
#include "run_command.h"
#include "usage.h"

namespace fc14tool {

namespace {

using Json = nlohmann::ordered_json;

int InformOne(const Request& request) {
    const std::string& path = request.inputs[0];
    std::error_code notFolder;
    if (path != "-" && std::filesystem::is_directory(PathOf(path), notFolder)) {
        return Fail(FolderNeedsRecursive(path, request.json ? "" : "--json "));
    }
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

// The entry of one file of a batch: the object of a module, or the file's name and the reason it
// is none; both with the size and SHA-256 of a regular file that can be read (a file larger than
// any module with its size alone). A pipe is read once,
// by the loader, which waits for its writer, and has no digest.
BatchResult InformFile(const BatchInput& file, const BatchSay& say, Json& entry) {
    if (!file.passedBy.empty()) {
        entry = NamedEntry(file.path);
        entry["error"] = file.passedBy + ", not a file to read";
        return {BatchOutcome::skipped, PassedByLine(file), 0};
    }
    std::string error;
    bool notAModule = false;
    const std::optional<LoadedModule> module =
        LoadModule(file.path, error, say, nullptr, &notAModule);
    std::error_code notRegular;
    const bool regular = std::filesystem::is_regular_file(PathOf(file.path), notRegular);
    std::error_code sizeUnknown;
    const std::uintmax_t size =
        regular ? std::filesystem::file_size(PathOf(file.path), sizeUnknown) : 0;
    // A file larger than any module is refused unread, and is not read for its digest either.
    const bool digested = regular && !sizeUnknown && size <= ZANTOR_MODULE_SIZE_LIMIT;
    std::string unreadable;
    const std::string sha256 = digested ? FileSha256(file.path, unreadable) : "";
    if (!module) {
        entry = NamedEntry(file.path);
        if (regular && !sizeUnknown && (!digested || !sha256.empty())) {
            entry["size"] = size;
        }
        if (!sha256.empty()) {
            entry["sha256"] = sha256;
        }
        entry["error"] = error;
        if (notAModule && !file.named) {
            return {BatchOutcome::skipped, error + "; skipped", 0};
        }
        return {BatchOutcome::failed, error, 0};
    }
    if (digested && sha256.empty()) {
        // Loaded, and then no more to be read: the file went or changed meanwhile.
        error = "cannot read " + file.path + ": " + unreadable;
        entry = NamedEntry(file.path);
        entry["error"] = error;
        return {BatchOutcome::failed, error, 0};
    }
    const InfoFacts facts = GatherInfoFacts(file.path, *module);
    entry = InfoObject(facts);
    if (!sha256.empty()) {
        entry["sha256"] = sha256;
    }
    return {BatchOutcome::done, "read " + file.path, facts.pass.samples};
}

int InformBatch(const Request& request) {
    std::vector<BatchInput> files;
    if (const std::string problem = ListBatchInputs(request.inputs, request.recursive, files);
        !problem.empty()) {
        return Fail(problem);
    }
    std::vector<Json> entries(files.size());
    BatchSettings settings;
    settings.jobs = request.jobs > 0 ? request.jobs : CoreCount();
    settings.quiet = request.quiet;
    settings.doneWord = "read";
    settings.job = [&](std::size_t i, const BatchSay& say) {
        return InformFile(files[i], say, entries[i]);
    };
    const int status = RunBatch(files, settings);
    Json array = Json::array();
    for (Json& entry : entries) {
        array.push_back(std::move(entry));
    }
    std::printf("%s\n", InfoJsonLine(array).c_str());
    return status;
}

int Inform(const Request& request) {
    return IsBatch(request) ? InformBatch(request) : InformOne(request);
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args) {
    return RunCommand("info", args, InfoHelp, Inform);
}

}  // namespace fc14tool
