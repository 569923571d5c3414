// The replayer's one view of the module: every byte it reads comes through here, bounded by the
// size of the module's image, and every piece of sound data it latches in a channel is checked
// here once.
#pragma once

#include <cstdint>
#include <span>

#include "replay/module_header.h"
#include "replay/replay.h"

namespace zantor {

// The byte at address: from the image, from the silent sequence, or 0 anywhere else.
std::uint8_t ModuleByte(const Replay& replay, ModuleAddress address);
// True when the four bytes at address are "SSMP", the mark of a sample pack.
bool ModuleHoldsPack(const Replay& replay, ModuleAddress address);
// Entry `entry` (0..19) of the sample pack at address, read from the image; numbers past its
// end read 0.
InstrumentEntry ModulePackEntry(const Replay& replay, ModuleAddress pack, std::uint8_t entry);
// The instrument a sound record of the file describes: an offset in the file is the same
// address in the module's address space.
InstrumentEntry ModuleInstrument(const fc14::SoundRecord& sound);

// Where a channel finds a sound of the given length in words that starts at address: in the
// image when all of it lies there (at least its first byte for a length of 0, which a renderer
// still reads), otherwise in a silent block of zeros long enough for any length.
const std::uint8_t* SoundData(const Replay& replay, ModuleAddress address, std::uint16_t words);

}  // namespace zantor
