// Writes the hostile-module corpus: the broken modules into DIR/broken and the well-formed
// seeds into DIR/seeds, one .fc4 file each (DIR is fuzz/corpus in the repository).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "hostile/broken_modules.h"

namespace {

bool WriteAll(const std::filesystem::path& directory,
              const std::vector<fc14hostile::CorpusModule>& modules) {
    std::filesystem::create_directories(directory);
    for (const fc14hostile::CorpusModule& module : modules) {
        const std::filesystem::path path = directory / (module.name + ".fc4");
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(module.bytes.data()),
                   static_cast<std::streamsize>(module.bytes.size()));
        if (!file) {
            std::fprintf(stderr, "write_hostile_corpus: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_corpus DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const bool written = WriteAll(root / "broken", fc14hostile::BrokenModules()) &&
                         WriteAll(root / "seeds", fc14hostile::SeedModules());
    return written ? 0 : 1;
}
