// Writes the benchmarks' tunes as module files into DIR (long_samples.fc4, short_waveforms.fc4,
// one_shots.fc4), for timing whole programs on them. Usage: write_tune_shapes DIR
#include <cstdio>
#include <string>
#include <vector>

#include "tune_shapes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_tune_shapes DIR\n");
        return 2;
    }
    const std::pair<const char*, std::vector<std::uint8_t>> tunes[] = {
        {"long_samples.fc4", fc14bench::LongSampleTune()},
        {"short_waveforms.fc4", fc14bench::ShortWaveformTune()},
        {"one_shots.fc4", fc14bench::OneShotTune()},
    };
    for (const auto& [name, bytes] : tunes) {
        const std::string path = std::string(argv[1]) + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "write_tune_shapes: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
