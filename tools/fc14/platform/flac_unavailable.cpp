// The Windows build of fc14 writes WAV and raw samples only: libsndfile is not part of it.
#include "flac_writer.h"

namespace fc14tool {

bool FlacAvailable() {
    return false;
}

FlacStream* FlacOpen(std::FILE*, std::uint32_t, std::uint32_t, const FlacTags&,
                     std::string& error) {
    error = "this build of fc14 writes WAV and raw samples only";
    return nullptr;
}

bool FlacWrite(FlacStream*, std::span<const std::int16_t>, std::string&) {
    return false;
}

bool FlacClose(FlacStream*, std::string&) {
    return false;
}

}  // namespace fc14tool
