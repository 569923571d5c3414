// The table of the formats a render is written in: the name --format takes, the extensions that
// ask for it, whether this build writes it, and its writer. A format is added as one entry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fc14tool {

// What a writer starts a file with: the sound's shape, its length in frames, and its tags.
struct SoundTarget {
    std::FILE* out = nullptr;  // open for writing; seekable or not (a pipe, a device)
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::uint64_t frames = 0;
    std::string title;    // the module's file name without its extension; empty: untitled
    std::string encoder;  // "fc14 VERSION"
    // For a writer whose head holds the ReplayGain (SoundWriter::gainInHead): the ReplayGain
    // comments of the samples it is about to be given (ReplayGainTags); none for silence.
    std::vector<std::pair<std::string, std::string>> replayGain;
};

// One file being written. `codec` is the writer's own state, from its open to its close.
struct SoundStream {
    std::FILE* out = nullptr;
    std::uint32_t channels = 0;
    void* codec = nullptr;
};

// A format's writer. open starts the file on target.out and returns false, with `error` set, when
// it cannot; write takes whole frames, interleaved by channel, and returns false when they could
// not be written (`error` says why, or is empty where the file's own error says it, which
// CommitOutput reports); close finishes the file and releases the stream, leaving `out` open.
// A stream is used on one thread; a batch has one on each of its threads.
struct SoundWriter {
    bool available = false;  // false: this build lacks the library that writes the format
    // The file's head, written before the samples, holds their ReplayGain: the render measures
    // the sound before the file is opened and gives it in SoundTarget::replayGain.
    bool gainInHead = false;
    bool (*open)(SoundStream& stream, const SoundTarget& target, std::string& error) = nullptr;
    bool (*write)(SoundStream& stream, std::span<const std::int16_t> samples,
                  std::string& error) = nullptr;
    bool (*close)(SoundStream& stream, std::string& error) = nullptr;
};

struct SoundFormat {
    std::string_view name;   // as --format takes it
    std::string_view label;  // as a sentence names it
    // The extensions of the names that ask for the format, lower case, the one a render nobody
    // named is given first; none: only --format asks for it, and such a render is named .NAME.
    std::vector<std::string_view> extensions;
    bool sizeLimited;  // the file counts its bytes in 32 bits: at most 4 GB of samples
    SoundWriter writer;
};

// Every format, the one a render nobody named is written in first.
const std::vector<SoundFormat>& SoundFormats();

// The format called `name`, or null.
const SoundFormat* FindSoundFormat(std::string_view name);

// The format whose extension a file name ends in, in any case, or null.
const SoundFormat* SoundFormatOfName(const std::string& fileName);

// The extension, with its dot, of a file in `format` as a render nobody named is named.
std::string FormatExtension(const SoundFormat& format);

// The names of the formats, or of those this build writes, in the table's order.
std::vector<std::string> SoundFormatNames(bool availableOnly = false);

// The extensions, with their dots, of the names that ask for a format this build writes.
std::vector<std::string> NamedFormatExtensions();

}  // namespace fc14tool
