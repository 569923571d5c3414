// Reads back what fc14 render wrote, for the tests that compare its files with the samples of a
// raw render: FLAC and Ogg Vorbis through libsndfile, a WAV file by its chunks, the raw file as
// 16-bit little-endian samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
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
};

// Nothing when libsndfile cannot open the file as sound.
std::optional<Decoded> Decode(const std::filesystem::path& path);

// The chunks of a RIFF/WAVE file ("fmt ", "data", "LIST") by their ids, or nothing when the
// bytes are no RIFF/WAVE file whose chunk sizes add up to its length.
std::optional<std::map<std::string, std::string>> WavChunks(const std::string& bytes);

// The bytes of the samples of a RIFF/WAVE file (its data chunk), or none for bytes that are no
// such file.
std::string WavSamples(const std::string& bytes);

// The texts of a LIST/INFO chunk by their ids (INAM, ISFT), each without its terminating zero;
// empty for a LIST chunk of another kind.
std::map<std::string, std::string> InfoTexts(const std::string& list);

// The bytes of a raw render as its samples.
std::vector<std::int16_t> RawSamples(const std::string& bytes);

}  // namespace fc14test
