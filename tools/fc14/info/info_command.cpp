// fc14 info: loads the module and prints its facts as text or as JSON; for several files or a
// folder, one line of text for each, or one JSON array of them with each file's SHA-256.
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
#include "info_loudness.h"
#include "info_text.h"
#include "load_module.h"
#include "program_text.h"
#include "replay/module_size_limit.h"
#include "report.h"
#include "run_command.h"
#include "usage.h"

namespace fc14tool {

namespace {

using Json = nlohmann::ordered_json;

// A regular file's size, and its SHA-256 when it is no larger than any module: a larger one is
// refused unread, and is not read for its digest either. A pipe is read once, by the loader,
// which waits for its writer, and has neither.
struct FileDigest {
    bool sized = false;
    std::uintmax_t size = 0;
    bool digested = false;
    std::string sha256;  // "" when not digested or no longer readable
    std::string unreadable;
};

FileDigest DigestOf(const std::string& path) {
    FileDigest digest;
    std::error_code notRegular;
    if (!std::filesystem::is_regular_file(PathOf(path), notRegular)) {
        return digest;
    }
    std::error_code sizeUnknown;
    digest.size = std::filesystem::file_size(PathOf(path), sizeUnknown);
    digest.sized = !sizeUnknown;
    digest.digested = digest.sized && digest.size <= ZANTOR_MODULE_SIZE_LIMIT;
    if (digest.digested) {
        digest.sha256 = FileSha256(path, digest.unreadable);
    }
    return digest;
}

// The entry of a file that is no module or cannot be read: its name, the size and SHA-256 of a
// regular file whose bytes can be read (a file larger than any module with its size alone), and
// the reason.
Json ErrorEntry(const std::string& path, const std::string& error) {
    Json entry = NamedEntry(path);
    const FileDigest digest = DigestOf(path);
    if (digest.sized && (!digest.digested || !digest.sha256.empty())) {
        entry["size"] = digest.size;
    }
    if (!digest.sha256.empty()) {
        entry["sha256"] = digest.sha256;
    }
    entry["error"] = error;
    return entry;
}

int InformOne(const Request& request) {
    const std::string& path = request.inputs[0];
    std::string error;
    const std::optional<LoadedModule> module = LoadModule(path, error);
    if (!module) {
        if (request.json) {
            std::printf("%s\n", InfoJsonLine(ErrorEntry(path, error)).c_str());
        }
        return Fail(error);
    }
    const InfoFacts facts = GatherInfoFacts(path, *module, SoundsToMeasure(request));
    if (request.json) {
        std::printf("%s\n", InfoJsonLine(InfoObject(facts)).c_str());
    } else {
        PrintInfoText(facts);
    }
    return 0;
}

// What a batch has of one file: the JSON entry, or the line of the listing ("" for a file that
// is no module: its reason goes to standard error).
struct FileReport {
    Json entry;
    std::string line;
};

// Reads one file of a batch into `report`: its JSON entry with the file's SHA-256, or its line.
// The listing's lines have no room for the loudness, and leave it unmeasured.
BatchResult InformFile(const BatchInput& file, const Request& request, const BatchSay& say,
                       FileReport& report) {
    const bool json = request.json;
    if (!file.passedBy.empty()) {
        report.entry = NamedEntry(file.path);
        report.entry["error"] = file.passedBy + ", not a file to read";
        return {BatchOutcome::skipped, PassedByLine(file), 0};
    }
    std::string error;
    bool notAModule = false;
    const std::optional<LoadedModule> module =
        LoadModule(file.path, error, say, nullptr, &notAModule);
    if (!module) {
        if (json) {
            report.entry = ErrorEntry(file.path, error);
        }
        if (notAModule && !file.named) {
            return {BatchOutcome::skipped, error + "; skipped", 0};
        }
        return {BatchOutcome::failed, error, 0};
    }
    const InfoFacts facts = GatherInfoFacts(
        file.path, *module, json ? SoundsToMeasure(request) : std::vector<zantor_output_format>());
    if (!json) {
        report.line = InfoListLine(facts);
        return {BatchOutcome::done, "read " + file.path, facts.pass.samples};
    }
    const FileDigest digest = DigestOf(file.path);
    if (digest.digested && digest.sha256.empty()) {
        // Loaded, and then no more to be read: the file went or changed meanwhile.
        error = "cannot read " + file.path + ": " + digest.unreadable;
        report.entry = NamedEntry(file.path);
        report.entry["error"] = error;
        return {BatchOutcome::failed, error, 0};
    }
    report.entry = InfoObject(facts);
    if (!digest.sha256.empty()) {
        report.entry["sha256"] = digest.sha256;
    }
    return {BatchOutcome::done, "read " + file.path, facts.pass.samples};
}

int InformBatch(const Request& request) {
    std::vector<BatchInput> files;
    if (const std::string problem = ListBatchInputs(
            request.inputs, request.recursive ? FolderReading::allDepths : FolderReading::ownFiles,
            files);
        !problem.empty()) {
        return Fail(problem);
    }
    std::vector<FileReport> reports(files.size());
    BatchSettings settings;
    settings.jobs = request.jobs > 0 ? request.jobs : CoreCount();
    settings.quiet = request.quiet;
    settings.doneWord = "read";
    settings.job = [&](std::size_t i, const BatchSay& say) {
        return InformFile(files[i], request, say, reports[i]);
    };
    if (!request.json) {
        // The listing comes line by line in the order of the files, above the progress line.
        settings.inOrder = [&](std::size_t i) {
            if (!reports[i].line.empty()) {
                WriteText(stdout, reports[i].line + "\n");
            }
        };
        return RunBatch(files, settings);
    }
    const int status = RunBatch(files, settings);
    Json array = Json::array();
    for (FileReport& report : reports) {
        array.push_back(std::move(report.entry));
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
