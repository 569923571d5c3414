// What fc14 play plays, in order: the files named, the modules of the folders named, and the
// entries of the .m3u and .m3u8 lists named, shuffled when asked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fc14tool {

struct PlayList {
    std::vector<std::string> files;     // in the order they play
    std::vector<std::string> problems;  // one sentence for each folder or list that gave nothing
    // One line for each file of a folder that is no module, left out as a batch leaves it out.
    std::vector<std::string> skipped;
    // The title a list's #EXTINF line gives the file of its next entry, by its path in `files`.
    std::unordered_map<std::string, std::string> titles;
    bool stopped = false;  // ended early, as the hooks asked
};

// What the expansion tells and asks while it reads: `say` tells the user a line at once (that a
// named pipe given as a list waits for a writer), and `stopAsked` ends the expansion where it is
// (a signal to end the program); it is asked between entries and while a read waits.
struct ExpansionHooks {
    std::function<void(const std::string&)> say = [](const std::string&) {};
    std::function<bool()> stopAsked = [] { return false; };
};

// Expands the inputs of fc14 play in their order. A folder gives its files sorted by name
// (byte by byte), and with `recursive` the files of its subfolders where the subfolder's name
// sorts; names beginning with "." and lists inside a folder are left out, and so is a file whose
// first bytes show it is no module (it is named in `skipped`), so that only what can be played
// is counted. A list gives its lines, each a path relative to the list's folder unless absolute;
// empty lines and lines beginning with "#" are skipped, a UTF-8 byte-order mark and Windows line
// ends are allowed, and an entry may itself be a folder or another list. An "#EXTINF:" line
// gives the text after its first comma outside double quotes as the title of the next entry,
// where that is a file. A list is a regular file or a named pipe
// of at most 16 MiB, whose entries name at most PATH_MAX bytes: a longer one is left out and
// named, cut short, and a list that is larger, a device or unreadable gives no entry at all.
// Any other input is taken as a module file as it is, whether it exists or not, so that
// loading it names what is wrong.
PlayList ExpandPlayList(const std::vector<std::string>& inputs, bool recursive,
                        const ExpansionHooks& hooks = {});

// Puts `files` into a random order that depends on `seed` alone, the same on every machine.
void ShuffleFiles(std::vector<std::string>& files, std::uint64_t seed);

}  // namespace fc14tool
