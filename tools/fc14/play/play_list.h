// What fc14 play plays, in order: the files named, the modules of the folders named, and the
// entries of the .m3u and .m3u8 lists named, shuffled when asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fc14tool {

struct PlayList {
    std::vector<std::string> files;     // in the order they play
    std::vector<std::string> problems;  // one sentence for each folder or list that gave nothing
};

// Expands the inputs of fc14 play in their order. A folder gives its files sorted by name
// (byte by byte), and with `recursive` the files of its subfolders where the subfolder's name
// sorts; names beginning with "." and lists inside a folder are left out. A list gives its
// lines, each a path relative to the list's folder unless absolute; empty lines and lines
// beginning with "#" are skipped, a UTF-8 byte-order mark and Windows line ends are allowed,
// and an entry may itself be a folder or another list. Any other input is taken as a module
// file as it is, whether it exists or not, so that loading it names what is wrong.
PlayList ExpandPlayList(const std::vector<std::string>& inputs, bool recursive);

// Puts `files` into a random order that depends on `seed` alone, the same on every machine.
void ShuffleFiles(std::vector<std::string>& files, std::uint64_t seed);

}  // namespace fc14tool
