// Reading a render back through libsndfile, or byte by byte for raw samples.
#include "decoded_sound.h"

#include <sndfile.h>

namespace fc14test {

std::optional<Decoded> Decode(const std::filesystem::path& path) {
    // libsndfile wants the format field zero when it opens a file for reading, hence the braces.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return std::nullopt;
    }
    Decoded decoded;
    decoded.rate = info.samplerate;
    decoded.channels = info.channels;
    // Room for the length the header claims, channels interleaved; the second resize cuts it to
    // the frames really read.
    decoded.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_short(file, decoded.samples.data(), info.frames);
    decoded.samples.resize(static_cast<std::size_t>(read * info.channels));
    const char* title = sf_get_string(file, SF_STR_TITLE);
    // The text belongs to the open file, so it is copied before sf_close.
    decoded.title = title != nullptr ? title : "";
    sf_close(file);
    return decoded;
}

namespace {

// Little-endian, built from the highest byte down. The caller makes sure four bytes are there.
std::uint32_t Size(const std::string& bytes, std::size_t at) {
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) {
        size = size << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return size;
}

// The sub-chunks of `bytes` from `at` on, each padded to an even length; false when one runs
// past the end.
bool ReadChunks(const std::string& bytes, std::size_t at,
                std::map<std::string, std::string>& chunks) {
    while (at + 8 <= bytes.size()) {
        const std::size_t size = Size(bytes, at + 4);
        if (at + 8 + size > bytes.size()) {
            return false;
        }
        chunks[bytes.substr(at, 4)] = bytes.substr(at + 8, size);
        // The padding byte is not part of the size. If the last chunk is odd and lacks it, at ends
        // one past the length and the result is false, as it is when fewer than 8 stray bytes
        // remain.
        at += 8 + size + size % 2;
    }
    return at == bytes.size();
}

}  // namespace

std::optional<std::map<std::string, std::string>> WavChunks(const std::string& bytes) {
    std::map<std::string, std::string> chunks;
    // The length test comes first because Size reads bytes 4 to 7 unchecked. The RIFF size counts
    // everything after its own first 8 bytes.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE" ||
        Size(bytes, 4) != bytes.size() - 8 || !ReadChunks(bytes, 12, chunks)) {
        return std::nullopt;
    }
    return chunks;
}

std::string WavSamples(const std::string& bytes) {
    const std::optional<std::map<std::string, std::string>> chunks = WavChunks(bytes);
    return chunks && chunks->contains("data") ? chunks->at("data") : std::string();
}

std::map<std::string, std::string> InfoTexts(const std::string& list) {
    std::map<std::string, std::string> texts;
    if (list.substr(0, 4) != "INFO" || !ReadChunks(list, 4, texts)) {
        return {};
    }
    for (auto& [id, text] : texts) {
        // Without a zero, find gives npos and the text stays whole.
        text = text.substr(0, text.find('\0'));
    }
    return texts;
}

std::vector<std::int16_t> RawSamples(const std::string& bytes) {
    // An odd last byte is dropped.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Both bytes are unsigned until joined, so neither spreads its sign: FF FF becomes 65535
        // and then -1.
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
    }
    return samples;
}

}  // namespace fc14test
