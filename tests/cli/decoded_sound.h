// Reads back what fc14 render wrote, for the tests that compare a FLAC file with the samples of
// a raw render: the FLAC through libsndfile, the raw file as 16-bit little-endian samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fc14test {

// The samples of a sound file as libsndfile decodes them, with its rate, channels and tags.
struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::string title;
    std::string software;
};

// Nothing when libsndfile cannot open the file as sound.
std::optional<Decoded> Decode(const std::filesystem::path& path);

// The bytes of a raw render as its samples.
std::vector<std::int16_t> RawSamples(const std::string& bytes);

}  // namespace fc14test
