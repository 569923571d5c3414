// Folders and lists opened into the files they hold, and the shuffle.
#include "play_list.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "input_file.h"
#include "printable.h"
#include "zantor/zantor.h"

namespace fc14tool {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A list of a hundred thousand modules with long paths is a few megabytes; anything that goes
// on past this is no list a person made, and must not fill the memory.
constexpr std::uint64_t kListSizeLimit = std::uint64_t{16} * 1024 * 1024;
// The longest path the system opens; a longer line names no file that can be played.
constexpr std::size_t kMaxEntryBytes = PATH_MAX;
// How much of an entry too long a message shows.
constexpr std::size_t kShownEntryBytes = 60;
constexpr std::size_t kListReadBlock = 64 * 1024;
// Enough of a file's first bytes for the library to tell whether it begins as a module does.
constexpr std::size_t kHeadBytes = 64;
constexpr std::string_view kTitleMark = "#EXTINF:";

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
    const ExpansionHooks& hooks;
    std::vector<fs::path> openLists;  // the lists being read, outermost first
    bool stopped = false;             // the hooks asked for the end
};

// Whether the expansion is to end where it is; once it is, it stays so.
bool StopAsked(Expansion& expansion) {
    expansion.stopped = expansion.stopped || expansion.hooks.stopAsked();
    return expansion.stopped;
}

void AddInput(const fs::path& path, Expansion& expansion);

// Why the file of a folder at `path` is no module, as the library words it, or "" for one that
// may be (it begins as a module does, or it cannot be read, which its turn will name).
std::string WhyNoModule(const fs::path& path) {
    InputFile input;
    if (OpenInput(path.string(), input) == 0 || input.kind != InputKind::regular) {
        return {};
    }
    std::array<std::uint8_t, kHeadBytes> head;
    std::size_t got = 0;
    while (got < head.size()) {
        const long read = ReadInput(input, head.data() + got, head.size() - got, [] {});
        if (read < 0) {
            return {};
        }
        if (read == 0) {
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    zantor_tune* tune = nullptr;
    const zantor_status status = zantor_open_with(head.data(), got, nullptr, &tune);
    zantor_close(&tune);
    return status == ZANTOR_ERROR_EMPTY || status == ZANTOR_ERROR_NOT_A_MODULE
               ? zantor_status_message(status)
               : "";
}

// Adds the folder's files; returns how many.
std::size_t AddFolder(const fs::path& folder, Expansion& expansion) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (StopAsked(expansion)) {
            return 0;
        }
        entries.push_back(*entry);
    }
    if (error) {
        expansion.list.problems.push_back("cannot read " + folder.string() + ": " +
                                          error.message());
        return 0;
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    std::size_t added = 0;
    for (const fs::directory_entry& entry : entries) {
        if (StopAsked(expansion)) {
            return added;
        }
        const fs::path& path = entry.path();
        if (path.filename().string().starts_with('.')) {
            continue;
        }
        std::error_code ignored;
        if (entry.is_directory(ignored)) {
            // A link to a folder is not followed: it may lead back up the tree.
            if (expansion.recursive && !entry.is_symlink(ignored)) {
                added += AddFolder(path, expansion);
            }
        } else if (entry.is_regular_file(ignored) && !IsListName(path)) {
            if (const std::string why = WhyNoModule(path); !why.empty()) {
                expansion.list.skipped.push_back(path.string() + ": " + why + "; skipped");
                continue;
            }
            expansion.list.files.push_back(path.string());
            ++added;
        }
    }
    return added;
}

// Why the list at `name` holds more than a list may; `more`: more than `size` bytes came.
std::string ListTooLarge(const std::string& name, std::uint64_t size, bool more) {
    return name + ": too large for a list (" + (more ? "more than " : "") + std::to_string(size) +
           " bytes; a list is at most 16 MiB, " + std::to_string(kListSizeLimit) + " bytes)";
}

// The line of a list being gathered as its blocks come, kept to the longest entry.
struct ListLine {
    std::string text;
    bool tooLong = false;  // more came than an entry may hold
    std::size_t number = 1;
    std::string title;  // of the next entry, from the last #EXTINF line
};

// The title of an #EXTINF line: what follows the first comma that is not inside double quotes
// (the attributes before it may hold commas), without the spaces around it.
std::string TitleOf(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = kTitleMark.size(); i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ',' && !quoted) {
            const std::string_view title = line.substr(i + 1);
            const std::size_t first = title.find_first_not_of(" \t");
            if (first == std::string_view::npos) {
                return {};
            }
            return std::string(title.substr(first, title.find_last_not_of(" \t") + 1 - first));
        }
    }
    return {};
}

// Adds `piece` to the line, as much of it as an entry may hold.
void Gather(ListLine& line, std::string_view piece) {
    const std::size_t room = kMaxEntryBytes - std::min(line.text.size(), kMaxEntryBytes);
    line.tooLong = line.tooLong || piece.size() > room;
    line.text.append(piece.substr(0, std::min(piece.size(), room)));
}

// Ends the line: an entry is added, a comment or a blank line is passed however long, and an
// entry longer than any path is named, cut short, and left out.
void EndLine(ListLine& line, const fs::path& listPath, Expansion& expansion) {
    std::string& text = line.text;
    if (line.number == 1 && text.starts_with(kByteOrderMark)) {
        text.erase(0, kByteOrderMark.size());
    }
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    const bool passed = text.find_first_not_of(" \t") == std::string::npos || text.starts_with('#');
    if (passed && text.starts_with(kTitleMark)) {
        // A title cut short by the limit of a line is no title.
        line.title = line.tooLong ? "" : TitleOf(text);
    }
    if (!passed && line.tooLong) {
        expansion.list.problems.push_back(
            listPath.string() + ", line " + std::to_string(line.number) +
            ": an entry longer than " + std::to_string(kMaxEntryBytes) + " bytes, left out: " +
            FitToWidth(text, static_cast<int>(kShownEntryBytes) + 1) + "...");
    } else if (!passed) {
        const fs::path entry(text);
        const fs::path path = entry.is_absolute() ? entry : listPath.parent_path() / entry;
        const std::vector<std::string>& files = expansion.list.files;
        const std::size_t before = files.size();
        AddInput(path, expansion);
        // A title names one tune: not the files of a folder or a list.
        if (!line.title.empty() && files.size() == before + 1 && files.back() == path.string()) {
            expansion.list.titles[path.string()] = line.title;
        }
    }
    if (!passed) {
        line.title.clear();
    }
    text.clear();
    line.tooLong = false;
    ++line.number;
}

// Reads the list's lines into the expansion. Returns "" or why the list cannot be read.
std::string ReadList(InputFile& input, const fs::path& listPath, Expansion& expansion) {
    const std::string name = listPath.string();
    const auto waiting = [&] { expansion.hooks.say("waiting for a program to write to " + name); };
    std::array<std::uint8_t, kListReadBlock> block;
    std::uint64_t total = 0;
    ListLine line;
    while (!expansion.stopped) {
        const long got = ReadInput(input, block.data(), block.size(), waiting,
                                   [&] { return StopAsked(expansion); });
        if (got < 0) {
            return expansion.stopped ? "" : "cannot read " + name + ": " + std::strerror(errno);
        }
        if (got == 0) {
            EndLine(line, listPath, expansion);  // the last line, without a line end
            return "";
        }
        total += static_cast<std::uint64_t>(got);
        if (total > kListSizeLimit) {
            return ListTooLarge(name, kListSizeLimit, true);
        }
        const std::string_view text(reinterpret_cast<const char*>(block.data()),
                                    static_cast<std::size_t>(got));
        for (std::size_t at = 0; !expansion.stopped;) {
            const std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) {
                Gather(line, text.substr(at));  // the line goes on in the next block
                break;
            }
            Gather(line, text.substr(at, end - at));
            EndLine(line, listPath, expansion);
            at = end + 1;
        }
    }
    return "";
}

void AddList(const fs::path& listPath, Expansion& expansion) {
    std::error_code ignored;
    const fs::path identity = fs::weakly_canonical(listPath, ignored);
    if (std::find(expansion.openLists.begin(), expansion.openLists.end(), identity) !=
        expansion.openLists.end()) {
        expansion.list.problems.push_back(listPath.string() +
                                          ": the list names itself through its entries");
        return;
    }
    const std::string cannotRead = "cannot read " + listPath.string() + ": ";
    InputFile input;
    if (OpenInput(listPath.string(), input) == 0) {
        expansion.list.problems.push_back(cannotRead + std::strerror(errno));
        return;
    }
    if (input.kind != InputKind::regular && input.kind != InputKind::pipe) {
        // A device is never read: one may never end, and opening another acts on it.
        expansion.list.problems.push_back(cannotRead + (input.kind == InputKind::directory
                                                            ? std::strerror(EISDIR)
                                                            : "not a regular file or a pipe"));
        return;
    }
    if (input.size > kListSizeLimit) {
        expansion.list.problems.push_back(ListTooLarge(listPath.string(), input.size, false));
        return;
    }
    expansion.openLists.push_back(identity);
    const std::size_t before = expansion.list.files.size();
    const std::string problem = ReadList(input, listPath, expansion);
    expansion.openLists.pop_back();
    if (expansion.stopped) {
        return;
    }
    if (!problem.empty()) {
        // A list is taken whole or not at all.
        expansion.list.files.resize(before);
        expansion.list.problems.push_back(problem);
    } else if (expansion.list.files.size() == before) {
        expansion.list.problems.push_back(listPath.string() + ": the list names no file to play");
    }
}

void AddInput(const fs::path& path, Expansion& expansion) {
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        if (AddFolder(path, expansion) == 0 && !expansion.stopped) {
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

PlayList ExpandPlayList(const std::vector<std::string>& inputs, bool recursive,
                        const ExpansionHooks& hooks) {
    PlayList list;
    Expansion expansion{.recursive = recursive, .list = list, .hooks = hooks, .openLists = {}};
    for (const std::string& input : inputs) {
        if (StopAsked(expansion)) {
            break;
        }
        AddInput(input, expansion);
    }
    list.stopped = expansion.stopped;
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
