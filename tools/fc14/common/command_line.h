// What a command of fc14 (render, play, info) is asked to do, read from its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool_tune.h"

namespace fc14tool {

// The largest data chunk a RIFF file can describe in samples, and so the longest render in frames.
inline constexpr std::uint64_t kMaxSamples = (0xFFFFFFFFull - 36) / 2;
// The longest render in whole seconds, the largest number --seconds and --fade take.
inline constexpr std::uint64_t kMaxSeconds = kMaxSamples / kSampleRate;
inline constexpr std::uint64_t kMaxLoops = 1000;
// The most files a batch works on at once (-j).
inline constexpr std::uint64_t kMaxJobs = 256;

struct Request {
    std::string command;                   // "render", "play" or "info"
    std::vector<std::string> inputs;       // files and folders; "-": standard input, alone
    std::string output;                    // render only; "-" for standard output
    std::string outputFolder;              // render only: a batch's outputs go there (-d)
    std::optional<std::uint64_t> samples;  // a fixed length; without one, whole passes
    std::uint32_t loops = 1;               // passes; 0 (play only) loops for ever
    std::uint8_t mutedVoices = 0;          // bit v for voice v + 1 of the command line
    std::uint64_t fadeSamples = 0;         // the end of the length that fades out
    // render only: the name of one of SoundFormats() (sound_formats.h), or "" for what -o names (a
    // batch: WAV)
    std::string format;
    unsigned jobs = 0;   // files a batch works on at once; 0: one per core
    bool force = false;  // render only: a batch replaces outputs already there
    // render only: each voice not muted into a file of its own, in one channel (stem_names.h)
    bool stems = false;
    bool recursive = false;  // folders among the inputs with their subfolders
    // The hi-fi sound, with its rate, channels, separation, filter and gain in dB: what render
    // and play give, all lengths then in frames of it; what info measures the loudness of
    // besides the exact sound's.
    bool hifi = false;
    std::uint32_t rate = ZANTOR_HIFI_DEFAULT_RATE;
    std::uint32_t channels = 2;
    std::uint32_t separation = ZANTOR_HIFI_DEFAULT_SEPARATION;
    zantor_filter filter = ZANTOR_FILTER_NONE;
    double gain = ZANTOR_GAIN_DEFAULT;
    bool quiet = false;                 // no status or progress output
    bool verbose = false;               // render only: a batch names each output it keeps
    bool json = false;                  // info only: one JSON object instead of the text
    std::uint32_t volume = 100;         // play only: percent of the sound at the device
    bool shuffle = false;               // play only: the files in a random order
    std::optional<std::uint64_t> seed;  // play only: the order --shuffle makes
    bool repeat = false;                // play only: the whole list again and again
    bool help = false;                  // the command's help asked for; nothing else is read
};

// Whether the request is a batch: render into a folder, or info on several inputs, a folder or
// --recursive.
bool IsBatch(const Request& request);

// Reads the arguments after the command word into `request`, whose command is already set.
// Returns what is wrong with them in one sentence, or nothing when they are good. An option the
// command does not take, or one given twice, is wrong; -h or --help anywhere asks for the help
// alone (request.help), whatever else is there.
std::string ParseRequest(const std::vector<std::string>& args, Request& request);

// The names --filter takes, as the library gives them, in the order of zantor_filter.
std::vector<std::string> FilterNames();
// Names as a sentence gives a choice of them: "a, b or c" (or "a, b and c").
std::string ChoiceOf(const std::vector<std::string>& names, const std::string& last = "or");

// The sound the request asks for, as the library takes it.
zantor_output_format OutputFormatOf(const Request& request);

// The samples the request asks for of this tune: a count, the length of its passes (at most an
// hour), or ZANTOR_ENDLESS.
std::uint64_t RequestedSamples(const Request& request, const zantor_tune* tune);
// The same for a length held apart from its request: `samples` when given, else `loops` passes.
std::uint64_t RequestedSamples(std::optional<std::uint64_t> samples, std::uint32_t loops,
                               const zantor_tune* tune);

}  // namespace fc14tool
