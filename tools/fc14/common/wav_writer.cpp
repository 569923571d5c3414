// RIFF/WAVE and raw sample output.
#include "wav_writer.h"

#include <array>
#include <bit>

namespace fc14tool {

namespace {

// Turns PCM samples into the bytes of a WAV or raw file. PutLittleEndian stores the low `width`
// bytes of a value, lowest first; WriteWavHeader uses it for its number fields and WriteSamples
// for machines of the other byte order. The header is written once and not patched later, so the
// frame count must be known before the first sample goes out.
void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

void WriteWavHeader(std::FILE* out, std::uint32_t sampleRate, std::uint32_t channels,
                    std::uint64_t frameCount) {
    const std::uint32_t bytesPerFrame = 2 * channels;
    // The sizes in the header are 32 bits wide, so the data plus 36 bytes must stay below 4 GiB.
    // One hour of 48000 Hz stereo is 691,200,000 bytes and fits.
    const auto dataBytes = static_cast<std::uint32_t>(frameCount * bytesPerFrame);
    std::array<std::uint8_t, 44> header{'R', 'I', 'F', 'F', 0,   0,   0,   0, 'W', 'A', 'V',
                                        'E', 'f', 'm', 't', ' ', 0,   0,   0, 0,   0,   0,
                                        0,   0,   0,   0,   0,   0,   0,   0, 0,   0,   0,
                                        0,   0,   0,   'd', 'a', 't', 'a', 0, 0,   0,   0};
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    PutLittleEndian(&header[4], 36 + dataBytes, 4);
    PutLittleEndian(&header[16], 16, 4);  // size of the format chunk
    PutLittleEndian(&header[20], 1, 2);   // PCM
    PutLittleEndian(&header[22], channels, 2);
    PutLittleEndian(&header[24], sampleRate, 4);
    // Bytes per second: 22050 Hz mono gives 44100.
    PutLittleEndian(&header[28], sampleRate * bytesPerFrame, 4);
    PutLittleEndian(&header[32], bytesPerFrame, 2);
    PutLittleEndian(&header[34], 16, 2);
    PutLittleEndian(&header[40], dataBytes, 4);
    std::fwrite(header.data(), 1, header.size(), out);
}

void WriteSamples(std::FILE* out, std::span<const std::int16_t> samples) {
    if constexpr (std::endian::native == std::endian::little) {
        // The samples in memory are already the file's bytes.
        std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), out);
        return;
    }
    constexpr std::size_t kBatch = 4096;  // samples converted per write
    std::array<std::uint8_t, 2 * kBatch> bytes;
    while (!samples.empty()) {
        // 10000 samples go out as 4096, 4096 and 1808.
        const std::size_t n = std::min<std::size_t>(samples.size(), bytes.size() / 2);
        for (std::size_t i = 0; i < n; ++i) {
            // The cast keeps the bit pattern of negative samples: -2 is 0xFFFE, written as FE FF.
            PutLittleEndian(&bytes[std::size_t{2} * i], static_cast<std::uint16_t>(samples[i]), 2);
        }
        std::fwrite(bytes.data(), 1, 2 * n, out);
        samples = samples.subspan(n);
    }
}

}  // namespace fc14tool
