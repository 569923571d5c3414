// The register writes, the reset that begins every module, and how a renderer takes the writes.
#include "channels/channels.h"

namespace zantor {

// Register writes land in latches and counters, and a renderer later compares those counters with
// the ones it last saw to learn what happened in between. Start and length only take effect when
// MixerControl switches a channel on, so they have to be written before it. Renderers get the
// registers read-only and keep their own ChannelPlaces, so several can follow the same Channels
// without disturbing each other.
const std::uint32_t silentWord = 0;

namespace {

// One word is two sample bytes, each 2^15 in fixed point. The longest length, 65535 words, gives
// 4294901760 and still fits 32 bits.
constexpr std::uint32_t kOneWord = 65536;

ChannelRegisters* ChannelOrNone(Channels& channels, std::int32_t channel) {
    if (channel < 0 || channel > 3) {
        return nullptr;
    }
    return &channels.registers[static_cast<std::size_t>(channel)];
}

const std::uint8_t* Silence() {
    return reinterpret_cast<const std::uint8_t*>(&silentWord);
}

}  // namespace

void ChannelsReset(Channels& channels) {
    for (ChannelRegisters& registers : channels.registers) {
        registers = {.latchedData = Silence(),
                     .latchedLength = kOneWord,
                     .period = 0,
                     .volume = 0,
                     .active = 0,
                     .startData = Silence(),
                     .startLength = kOneWord,
                     .starts = 0,
                     .periodWrites = 0};
    }
    // The counts above restart at zero, so three starts before a reset and three after would look
    // unchanged; this counter, which is never cleared here, tells them apart.
    ++channels.resets;
}

void MixerSetPeriod(Channels& channels, std::int32_t channel, std::uint16_t period) {
    if (ChannelRegisters* target = ChannelOrNone(channels, channel)) {
        target->period = period;
        // Counted even when the value is the same, since a rewritten period can set a parked
        // channel going again.
        ++target->periodWrites;
    }
}

void MixerSetVolume(Channels& channels, std::int32_t channel, std::uint8_t volume) {
    if (ChannelRegisters* target = ChannelOrNone(channels, channel)) {
        target->volume = volume > 64 ? 64u : volume;
    }
}

void MixerSetData(Channels& channels, std::int32_t channel, const std::uint8_t* data) {
    if (ChannelRegisters* target = ChannelOrNone(channels, channel)) {
        target->latchedData = data;
    }
}

void MixerSetLength(Channels& channels, std::int32_t channel, std::uint16_t words) {
    if (ChannelRegisters* target = ChannelOrNone(channels, channel)) {
        target->latchedLength = static_cast<std::uint32_t>(words) * kOneWord;
    }
}

void MixerControl(Channels& channels, std::uint16_t mask) {
    const bool switchOn = (mask & 0x8000) != 0;
    for (std::size_t n = 0; n < channels.registers.size(); ++n) {
        if ((mask & (1u << n)) == 0) {
            continue;
        }
        ChannelRegisters& registers = channels.registers[n];
        // Switching on a channel that is already active restarts it too. Copying the latches lets
        // the next segment be latched without touching startData and startLength.
        if (switchOn) {
            registers.active = 1;
            registers.startData = registers.latchedData;
            registers.startLength = registers.latchedLength;
            ++registers.starts;
        } else {
            registers.active = 0;
        }
    }
}

// Leaves resetsSeen alone; the zero counts match those ChannelsReset leaves in the registers.
void ChannelPlacesReset(ChannelPlaces& places) {
    for (ChannelPlace& place : places.channels) {
        place = {.data = Silence(),
                 .length = kOneWord,
                 .position = 0,
                 .startsSeen = 0,
                 .periodWritesSeen = 0};
    }
}

ChannelChanges ChannelsTakeWrites(const Channels& channels, ChannelPlaces& places) {
    ChannelChanges changes{.reset = false, .periodsWritten = 0};
    // Must come before the loop: with the seen counts back at zero, writes made after the reset
    // still show up as new.
    if (places.resetsSeen != channels.resets) {
        places.resetsSeen = channels.resets;
        ChannelPlacesReset(places);
        changes.reset = true;
    }
    for (std::size_t n = 0; n < places.channels.size(); ++n) {
        const ChannelRegisters& registers = channels.registers[n];
        ChannelPlace& place = places.channels[n];
        // Several switch-ons between two calls collapse into the last one, whose segment the
        // registers hold.
        if (place.startsSeen != registers.starts) {
            place.startsSeen = registers.starts;
            place.data = registers.startData;
            place.length = registers.startLength;
            place.position = 0;
        }
        if (place.periodWritesSeen != registers.periodWrites) {
            place.periodWritesSeen = registers.periodWrites;
            // Periods written on channels 0 and 2 give 1 | 4 = 5.
            changes.periodsWritten = static_cast<std::uint8_t>(changes.periodsWritten | 1u << n);
        }
    }
    return changes;
}

}  // namespace zantor
