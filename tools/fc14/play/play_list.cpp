// Folders and lists opened into the files they hold, and the shuffle.
#include "play_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

namespace fc14tool {

namespace {

namespace fs = std::filesystem;

// Turns the inputs into one flat list of paths by recursion: AddInput picks by kind, AddFolder
// walks a folder, and AddList reads a list and hands each entry back to AddInput. They all append
// to the PlayList that Expansion refers to, so files come out in the order they are met, and a
// failure adds a sentence to the problems without ending the expansion. The shuffle is a separate
// step on a finished vector of paths.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Only ASCII letters are folded, so the locale has no say: "A.M3U" is a list. A file named just
// ".m3u" has no extension for std::filesystem and is none.
bool IsListName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension == ".m3u" || extension == ".m3u8";
}

struct Expansion {
    bool recursive;
    PlayList& list;
    // Works as a stack of resolved paths: AddList pushes its own and pops it when done, so a list
    // may be named twice in a row but not inside itself.
    std::vector<fs::path> openLists;  // the lists being read, outermost first
};

void AddInput(const fs::path& path, Expansion& expansion);

// Adds the folder's files; returns how many.
std::size_t AddFolder(const fs::path& folder, Expansion& expansion) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    // The error_code forms report a failure instead of throwing. A failed step ends the loop, and
    // the entries read up to then are dropped.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        entries.push_back(*entry);
    }
    if (error) {
        expansion.list.problems.push_back("cannot read " + folder.string() + ": " +
                                          error.message());
        return 0;
    }
    // Directory iteration has no specified order. By bytes, "10" sorts before "2" and "Z" before
    // "a".
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    std::size_t added = 0;
    for (const fs::directory_entry& entry : entries) {
        const fs::path& path = entry.path();
        if (path.filename().string().starts_with('.')) {
            continue;
        }
        // A query that fails answers false, so an entry that cannot be examined is left out
        // without a problem sentence.
        std::error_code ignored;
        if (entry.is_directory(ignored)) {
            // A link to a folder is not followed: it may lead back up the tree.
            if (expansion.recursive && !entry.is_symlink(ignored)) {
                added += AddFolder(path, expansion);
            }
        } else if (entry.is_regular_file(ignored) && !IsListName(path)) {
            expansion.list.files.push_back(path.string());
            ++added;
        }
    }
    return added;
}

void AddList(const fs::path& listPath, Expansion& expansion) {
    std::error_code ignored;
    // Resolves links and ".." so that one list reached by two spellings compares equal.
    const fs::path identity = fs::weakly_canonical(listPath, ignored);
    if (std::find(expansion.openLists.begin(), expansion.openLists.end(), identity) !=
        expansion.openLists.end()) {
        expansion.list.problems.push_back(listPath.string() +
                                          ": the list names itself through its entries");
        return;
    }
    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        expansion.list.problems.push_back("cannot read " + listPath.string() + ": " +
                                          std::strerror(errno));
        return;
    }
    expansion.openLists.push_back(identity);
    const std::size_t before = expansion.list.files.size();
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Left in place, the mark would hide a "#" at the start of the line or become part of the
        // first path.
        if (first && line.starts_with(kByteOrderMark)) {
            line.erase(0, kByteOrderMark.size());
        }
        first = false;
        // The binary stream keeps the "\r" of a Windows line end, which would otherwise end up in
        // the file name.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos || line.starts_with('#')) {
            continue;
        }
        const fs::path entry(line);
        // The entry "b.mod" in "music/a.m3u" becomes "music/b.mod"; for a list named without a
        // folder the parent path is empty and the entry stays as it is.
        AddInput(entry.is_absolute() ? entry : listPath.parent_path() / entry, expansion);
    }
    expansion.openLists.pop_back();
    if (expansion.list.files.size() == before) {
        expansion.list.problems.push_back(listPath.string() + ": the list names no file to play");
    }
}

void AddInput(const fs::path& path, Expansion& expansion) {
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        if (AddFolder(path, expansion) == 0) {
            expansion.list.problems.push_back(path.string() + ": the folder holds no file to play");
        }
    } else if (IsListName(path)) {
        AddList(path, expansion);
    } else {
        expansion.list.files.push_back(path.string());
    }
}

// SplitMix64: a tiny generator whose sequence is fixed by its definition, where the standard
// library's distributions and std::shuffle differ from one library to the next.
std::uint64_t NextRandom(std::uint64_t& state) {
    // The sum wraps modulo 2^64 by the rules of unsigned arithmetic, which the sequence relies on.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

PlayList ExpandPlayList(const std::vector<std::string>& inputs, bool recursive) {
    PlayList list;
    Expansion expansion{.recursive = recursive, .list = list, .openLists = {}};
    for (const std::string& input : inputs) {
        AddInput(input, expansion);
    }
    return list;
}

void ShuffleFiles(std::vector<std::string>& files, std::uint64_t seed) {
    // Fisher-Yates; the bias of the remainder is below one in 2^40 for any list a person makes.
    std::uint64_t state = seed;
    // With three files, the first draw picks index 0 to 2 for the last slot and the second picks 0
    // or 1 for the middle one. An empty or single-file list draws nothing.
    for (std::size_t i = files.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(NextRandom(state) % i);
        std::swap(files[i - 1], files[j]);
    }
}

}  // namespace fc14tool
