// RIFF/WAVE and raw sample output. A WAV file is the canonical 44-byte header, the samples, and
// then a LIST/INFO chunk with the title (INAM) and the program (ISFT): after the samples, so that
// the header stays the one every reader knows and the samples where it expects them.
#include <array>
#include <bit>
#include <limits>

#include "format_writers.h"

namespace fc14tool {

namespace {

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void PutText(std::string& chunk, std::string_view id, std::uint32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    PutLittleEndian(bytes.data(), value, 4);
    chunk += id;
    chunk.append(bytes.begin(), bytes.end());
}

// The LIST/INFO chunk, each text with its terminating zero and padded to an even length.
std::string InfoChunk(const SoundTarget& target) {
    std::string info = "INFO";
    for (const auto& [id, text] :
         {std::pair<std::string_view, const std::string&>{"INAM", target.title},
          {"ISFT", target.encoder}}) {
        if (text.empty()) {
            continue;
        }
        PutText(info, id, static_cast<std::uint32_t>(text.size() + 1));
        info += text;
        info.append(text.size() % 2 == 0 ? 2 : 1, '\0');
    }
    std::string chunk;
    PutText(chunk, "LIST", static_cast<std::uint32_t>(info.size()));
    return chunk + info;
}

// What a WAV file's close writes after the samples: the LIST chunk, made at open so that the
// RIFF size in the header counts it.
struct WavTail {
    std::string info;
};

void WriteSampleBytes(std::FILE* out, std::span<const std::int16_t> samples) {
    if constexpr (std::endian::native == std::endian::little) {
        // The samples in memory are already the file's bytes.
        std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), out);
        return;
    }
    constexpr std::size_t kBatch = 4096;  // samples converted per write
    std::array<std::uint8_t, 2 * kBatch> bytes;
    while (!samples.empty()) {
        const std::size_t n = std::min<std::size_t>(samples.size(), bytes.size() / 2);
        for (std::size_t i = 0; i < n; ++i) {
            PutLittleEndian(&bytes[std::size_t{2} * i], static_cast<std::uint16_t>(samples[i]), 2);
        }
        std::fwrite(bytes.data(), 1, 2 * n, out);
        samples = samples.subspan(n);
    }
}

bool WriteSamples(SoundStream& stream, std::span<const std::int16_t> samples, std::string&) {
    WriteSampleBytes(stream.out, samples);
    return std::ferror(stream.out) == 0;
}

bool OpenRaw(SoundStream&, const SoundTarget&, std::string&) {
    return true;
}

bool CloseRaw(SoundStream&, std::string&) {
    return true;
}

bool OpenWav(SoundStream& stream, const SoundTarget& target, std::string&) {
    const std::uint32_t bytesPerFrame = 2 * target.channels;
    const auto dataBytes = static_cast<std::uint32_t>(target.frames * bytesPerFrame);
    std::string info = InfoChunk(target);
    // The RIFF size counts in 32 bits: a render within bytes of 4 GB goes untagged.
    if (std::uint64_t{36} + dataBytes + info.size() > std::numeric_limits<std::uint32_t>::max()) {
        info.clear();
    }
    std::array<std::uint8_t, 44> header{'R', 'I', 'F', 'F', 0,   0,   0,   0, 'W', 'A', 'V',
                                        'E', 'f', 'm', 't', ' ', 0,   0,   0, 0,   0,   0,
                                        0,   0,   0,   0,   0,   0,   0,   0, 0,   0,   0,
                                        0,   0,   0,   'd', 'a', 't', 'a', 0, 0,   0,   0};
    PutLittleEndian(&header[4], 36 + dataBytes + static_cast<std::uint32_t>(info.size()), 4);
    PutLittleEndian(&header[16], 16, 4);  // size of the format chunk
    PutLittleEndian(&header[20], 1, 2);   // PCM
    PutLittleEndian(&header[22], target.channels, 2);
    PutLittleEndian(&header[24], target.rate, 4);
    PutLittleEndian(&header[28], target.rate * bytesPerFrame, 4);
    PutLittleEndian(&header[32], bytesPerFrame, 2);
    PutLittleEndian(&header[34], 16, 2);
    PutLittleEndian(&header[40], dataBytes, 4);
    std::fwrite(header.data(), 1, header.size(), stream.out);
    stream.codec = new WavTail{std::move(info)};
    return true;
}

bool CloseWav(SoundStream& stream, std::string&) {
    auto* tail = static_cast<WavTail*>(stream.codec);
    std::fwrite(tail->info.data(), 1, tail->info.size(), stream.out);
    delete tail;
    stream.codec = nullptr;
    return true;
}

}  // namespace

SoundWriter WavWriter() {
    return {true, false, OpenWav, WriteSamples, CloseWav};
}

SoundWriter RawWriter() {
    return {true, false, OpenRaw, WriteSamples, CloseRaw};
}

}  // namespace fc14tool
