// Opening and finishing a render's output, the same on every platform; the platform's part is in
// output_file_platform.h.
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "file_names.h"
#include "output_file_platform.h"

namespace fc14tool {

namespace {

bool HasTemporary(const OutputFile& output) {
    return !output.temporary.empty() || output.unnamed >= 0;
}

std::string CannotWrite(const OutputFile& output, const std::string& reason) {
    const std::string what = output.name == "-" ? "to standard output" : output.name;
    return "cannot write " + what + ": " + reason;
}

}  // namespace

bool OpenOutput(const std::string& name, const std::string& input, OutputFile& output,
                std::string& error) {
    output = OutputFile{};
    output.name = name;
    if (name == "-") {
        if (!PrepareStandardOutput()) {
            error = CannotWrite(output,
                                "it is a terminal; redirect it to a file or a program, or name a "
                                "file with -o");
            return false;
        }
        output.stream = stdout;
        return true;
    }
    // The same file however it is named: another spelling of the path, a hard link or a symbolic
    // link. A target that does not exist yet is not the input.
    std::error_code notThere;
    if (std::filesystem::equivalent(PathOf(input), PathOf(name), notThere)) {
        error = CannotWrite(output, "it is the input file");
        return false;
    }
    if (const std::string problem = OpenOutputFile(output); !problem.empty()) {
        error = CannotWrite(output, problem);
        return false;
    }
    return true;
}

bool CommitOutput(OutputFile& output, std::string& error) {
    // The render stops at its first failed write, so errno still tells why it failed.
    bool written = std::fflush(output.stream) == 0 && std::ferror(output.stream) == 0;
    int reason = errno != 0 ? errno : EIO;
    if (output.stream != stdout && std::fclose(output.stream) != 0 && written) {
        written = false;
        reason = errno;
    }
    output.stream = nullptr;
    std::string problem = written ? "" : std::strerror(reason);
    if (written && HasTemporary(output)) {
        problem = ReplaceWithTemporary(output);
    }
    if (problem.empty()) {
        return true;
    }
    if (HasTemporary(output)) {
        RemoveTemporary(output);
    }
    error = CannotWrite(output, problem);
    return false;
}

void AbandonOutput(OutputFile& output) {
    if (output.stream != stdout) {
        std::fclose(output.stream);
    }
    output.stream = nullptr;
    if (HasTemporary(output)) {
        RemoveTemporary(output);
    }
}

}  // namespace fc14tool
