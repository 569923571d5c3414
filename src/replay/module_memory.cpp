// The bounded accessor for module data and the silent stand-in for sound outside the image.
#include "replay/module_memory.h"

#include <array>

#include "replay/module_format.h"

namespace zantor {

namespace {

// Long enough for the longest sound a length field can give: 65535 words.
constexpr std::size_t kSilentSoundBytes = std::size_t{2} * 65536;
// Constant and shared by all replays, so it must only ever be read.
constexpr std::array<std::uint8_t, kSilentSoundBytes> silentSound{};

}  // namespace

std::uint8_t ModuleByte(const Replay& replay, ModuleAddress address) {
    const std::span<const std::uint8_t> moduleBytes = replay.moduleBytes;
    if (address < moduleBytes.size()) {
        return moduleBytes[static_cast<std::size_t>(address)];
    }
    // The silent sequence answers at 2^40 to 2^40 + 7; kNoSoundAddress lies beyond it and reads 0.
    if (address >= kSilentSequenceAddress &&
        address - kSilentSequenceAddress < silentSequence.size()) {
        return silentSequence[static_cast<std::size_t>(address - kSilentSequenceAddress)];
    }
    return 0;
}

bool ModuleHoldsPack(const Replay& replay, ModuleAddress address) {
    return address < replay.moduleBytes.size() &&
           fc14::HasMagic(replay.moduleBytes, address, fc14::kPackMagic);
}

// The entry number is not checked here, so the caller keeps it below 20: record 20 would begin at
// pack + 324, where the sound data start.
InstrumentEntry ModulePackEntry(const Replay& replay, ModuleAddress pack, std::uint8_t entry) {
    return ModuleInstrument(fc14::ReadPackEntry(replay.moduleBytes, pack, entry));
}

InstrumentEntry ModuleInstrument(const fc14::SoundRecord& sound) {
    return {sound.offset, sound.length, sound.repeatStart, sound.repeatLength};
}

const std::uint8_t* SoundData(const Replay& replay, ModuleAddress address, std::uint16_t words) {
    const std::span<const std::uint8_t> moduleBytes = replay.moduleBytes;
    const std::uint64_t bytesRead = words == 0 ? 1 : 2 * static_cast<std::uint64_t>(words);
    // Testing the address first keeps the subtraction from wrapping. With 1000 bytes and address
    // 900, 50 words still fit, while 51 give silence for the whole sound, not just its end.
    if (address <= moduleBytes.size() && bytesRead <= moduleBytes.size() - address) {
        // The pointer leads into the caller's image and holds only while that lives.
        return moduleBytes.data() + address;
    }
    return silentSound.data();
}

}  // namespace zantor
