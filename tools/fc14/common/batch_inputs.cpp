// Going through the folders of a batch, in the same order on every run, so that two runs on one
// collection say the same.
#include "batch_inputs.h"

#include <algorithm>
#include <filesystem>

#include "file_names.h"

namespace fc14tool {

namespace fs = std::filesystem;

namespace {

// Why an entry of a folder that is no regular file or folder is passed by.
std::string PassedBy(fs::file_type type) {
    switch (type) {
        case fs::file_type::fifo:
            return "a named pipe";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::not_found:
            return "a link to nothing";
        default:
            return "no regular file";
    }
}

// The sentence that says `input` is a folder, which only --recursive goes through.
std::string FolderNeedsRecursive(const std::string& input) {
    return input + " is a folder; give --recursive to go through the modules in it";
}

}  // namespace

std::string PassedByLine(const BatchInput& file) {
    return file.path + ": " + file.passedBy + ", not a file to read; skipped";
}

std::string ListBatchInputs(const std::vector<std::string>& inputs, FolderReading folders,
                            std::vector<BatchInput>& files) {
    for (const std::string& input : inputs) {
        std::error_code notFolder;
        const fs::path folder = PathOf(input);
        if (!fs::is_directory(folder, notFolder)) {
            // A file that is missing or unreadable is named with its reason when it is done.
            files.push_back({input, NameOf(folder.filename()), true});
            continue;
        }
        if (folders == FolderReading::refused) {
            return FolderNeedsRecursive(input);
        }
        std::vector<BatchInput> found;
        std::error_code unreadable;
        for (fs::recursive_directory_iterator entry(folder, unreadable), end;
             !unreadable && entry != end; entry.increment(unreadable)) {
            std::error_code gone;
            const bool hidden = NameOf(entry->path().filename()).starts_with('.');
            if ((hidden || folders == FolderReading::ownFiles) && entry->is_directory(gone)) {
                entry.disable_recursion_pending();
            }
            if (hidden) {
                // Hidden, as fc14 play leaves them out too; a batch's own temporary files are.
                continue;
            }
            const fs::file_type type = entry->status(gone).type();
            if (type == fs::file_type::regular) {
                found.push_back({NameOf(entry->path()),
                                 NameOf(entry->path().lexically_relative(folder)), false});
            } else if (!gone && type != fs::file_type::directory) {
                found.push_back({NameOf(entry->path()),
                                 NameOf(entry->path().lexically_relative(folder)), false,
                                 PassedBy(type)});
            }
        }
        if (unreadable) {
            return "cannot read the folder " + input + ": " + unreadable.message();
        }
        std::sort(found.begin(), found.end(),
                  [](const BatchInput& a, const BatchInput& b) { return a.relative < b.relative; });
        files.insert(files.end(), found.begin(), found.end());
    }
    return {};
}

}  // namespace fc14tool
