// Reading a render back through libsndfile, or byte by byte for raw samples.
#include "decoded_sound.h"

#include <sndfile.h>

namespace fc14test {

// Returns nothing when libsndfile cannot open the file, which a test can tell apart from a file
// that opens but holds no samples.
std::optional<Decoded> Decode(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return std::nullopt;
    }
    Decoded decoded;
    decoded.rate = info.samplerate;
    decoded.channels = info.channels;
    decoded.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_short(file, decoded.samples.data(), info.frames);
    // The read counts frames, so the sample count is that times the channels. Trimming to it keeps
    // a short read from leaving zeros that look like silence.
    decoded.samples.resize(static_cast<std::size_t>(read * info.channels));
    const char* title = sf_get_string(file, SF_STR_TITLE);
    const char* software = sf_get_string(file, SF_STR_SOFTWARE);
    // Copied before sf_close, as the strings belong to the open file. A missing tag becomes an
    // empty string.
    decoded.title = title != nullptr ? title : "";
    decoded.software = software != nullptr ? software : "";
    sf_close(file);
    return decoded;
}

std::vector<std::int16_t> RawSamples(const std::string& bytes) {
    // An odd last byte is ignored.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Through unsigned char, so that a low byte of 0x80 or more does not sign-extend over the
        // high one. The bytes FE FF give -2.
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
    }
    return samples;
}

}  // namespace fc14test
