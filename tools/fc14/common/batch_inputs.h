// The files a batch works on: those named on the command line, and the ones found in folders.
#pragma once

#include <string>
#include <vector>

namespace fc14tool {

struct BatchInput {
    std::string path;      // as given, or the folder as given joined with the path inside it
    std::string relative;  // the path inside the folder it was found in; the file's name when named
    bool named;            // named on the command line, not found in a folder
    // Found in a folder and no regular file (a named pipe, a device, a socket): why the batch
    // passes it by, with a line, unread; "" for a file to work on.
    std::string passedBy = {};
};

// What a batch makes of a folder among its inputs.
enum class FolderReading {
    refused,    // a mistake: render writes a folder's modules only with --recursive
    ownFiles,   // the files in it, as fc14 play plays them
    allDepths,  // the files in it and in its subfolders at any depth (--recursive)
};

// The line that tells that a batch passes `file` by, for its `passedBy`.
std::string PassedByLine(const BatchInput& file);

// The files of `inputs`: each file as it is, each folder as the entries inside it (at any depth
// with FolderReading::allDepths), in name order, less those in whose path inside it a name begins
// with "."; an entry that is no regular file comes with why it is passed by. Returns "" or the
// one sentence that says why the inputs cannot be gone through (a folder that is refused, or one
// that cannot be read).
std::string ListBatchInputs(const std::vector<std::string>& inputs, FolderReading folders,
                            std::vector<BatchInput>& files);

}  // namespace fc14tool
