// One voice's volume step (volume data, holds, slides) and the period of the tick: the period
// table indexed by note, transpose and pitch value, then vibrato, portamento and pitch bend.
#include "replay/module_format.h"
#include "replay/module_memory.h"
#include "replay/replay.h"

namespace zantor {

using namespace fc14;

// Indices 0-47 are four octaves down to 113; 48-59 repeat 113; 60-71 and 72-83 lie one and
// two octaves below index 0; 84-127 repeat 0-43.
const std::array<std::uint16_t, 128> periodTable = {
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960,  906,   //
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480,  453,   //
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  226,   //
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,   //
    113,  113,  113,  113,  113,  113,  113,  113,  113,  113,  113,  113,   //
    3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812,  //
    6848, 6464, 6096, 5760, 5424, 5120, 4832, 4560, 4304, 4064, 3840, 3624,  //
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960,  906,   //
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480,  453,   //
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  226,   //
    214,  202,  190,  180,  170,  160,  151,  143,
};

namespace {

constexpr std::uint8_t kVibratoRising = 0x20;

std::uint8_t VolumeByte(const Replay& replay, const VoiceState& voice, std::uint16_t offset) {
    return ModuleByte(replay, voice.volData + voice.volPos + offset);
}

void VolumeSlideStep(VoiceState& voice) {
    voice.volSlideToggle ^= 0xFF;
    if (voice.volSlideToggle == 0) {
        return;
    }
    --voice.volSlideTime;
    voice.volume = static_cast<std::uint8_t>(voice.volume + voice.volSlideSpeed);
    // The slide ends at silence once the volume's sign bit is reached.
    if ((voice.volume & 0x80) != 0) {
        voice.volume = 0;
        voice.volSlideTime = 0;
    }
}

// A chain of 0xE0 jumps that comes back to a place it has passed can never end: it is cut at the
// first place it comes back to, and the step ends there as at an 0xE1. A jump can land on 64
// places (x AND 0x3F), so the cut comes at the latest with the 65th jump; in a well-formed module
// no chain comes back.
void ReadVolumeData(const Replay& replay, VoiceState& voice) {
    const std::uint16_t start = voice.volPos;
    std::uint64_t targetsReached = 0;  // bit x for a jump to x
    for (;;) {
        const std::uint8_t command = VolumeByte(replay, voice, 0);
        switch (command) {
            case kCmdEnd:
                return;
            case kCmdSlide:
                voice.volSlideSpeed = static_cast<std::int8_t>(VolumeByte(replay, voice, 1));
                voice.volSlideTime = VolumeByte(replay, voice, 2);
                voice.volPos = static_cast<std::uint16_t>(voice.volPos + 3);
                VolumeSlideStep(voice);
                return;
            case kCmdHold:
                voice.volSustain = VolumeByte(replay, voice, 1);
                voice.volPos = static_cast<std::uint16_t>(voice.volPos + 2);
                return;
            case kCmdJump: {
                const auto target = static_cast<std::uint8_t>(VolumeByte(replay, voice, 1) & 0x3F);
                // Kept in 8 bits: a target below 5 lands at 251..255.
                voice.volPos = static_cast<std::uint8_t>(target - 5);
                const std::uint64_t bit = std::uint64_t{1} << target;
                if (voice.volPos == start || (targetsReached & bit) != 0) {
                    return;
                }
                targetsReached |= bit;
                continue;
            }
            default:
                voice.volume = command;
                voice.volPos = static_cast<std::uint16_t>(voice.volPos + 1);
                return;
        }
    }
}

void VolumeStep(const Replay& replay, VoiceState& voice) {
    if (voice.volSustain != 0) {
        --voice.volSustain;
        return;
    }
    if (voice.volSlideTime != 0) {
        VolumeSlideStep(voice);
        return;
    }
    --voice.volCounter;
    if (voice.volCounter != 0) {
        return;
    }
    voice.volCounter = voice.volSpeed;
    ReadVolumeData(replay, voice);
}

std::uint8_t PeriodIndex(const VoiceState& voice) {
    if ((voice.freqValue & 0x80) != 0) {
        return voice.freqValue & 0x7F;  // a fixed note
    }
    const auto sum = static_cast<std::uint8_t>(voice.freqValue + voice.note + voice.transpose);
    return sum & 0x7F;
}

std::int32_t OctaveScale(std::uint8_t index) {
    if (index < 12) {
        return 16;
    }
    if (index < 24) {
        return 8;
    }
    if (index < 36) {
        return 4;
    }
    if (index < 48) {
        return 2;
    }
    return 1;
}

// The vibrato's offset for this tick, before octave scaling.
std::int32_t VibratoOffset(VoiceState& voice) {
    if (voice.vibDelay != 0) {
        --voice.vibDelay;
        return 0;
    }
    const auto top = static_cast<std::uint8_t>(2 * voice.vibDepth);
    std::uint8_t p;
    if ((voice.vibFlags & kVibratoRising) != 0) {
        p = static_cast<std::uint8_t>(voice.vibValue + voice.vibSpeed);
        // At the top the direction turns as soon as the top is reached.
        if (p >= top) {
            voice.vibFlags &= static_cast<std::uint8_t>(~kVibratoRising);
            p = top;
        }
    } else if (voice.vibValue < voice.vibSpeed) {
        // At the bottom it turns only when a fall would go below 0.
        voice.vibFlags |= kVibratoRising;
        p = 0;
    } else {
        p = static_cast<std::uint8_t>(voice.vibValue - voice.vibSpeed);
    }
    voice.vibValue = p;
    return static_cast<std::int32_t>(p) - static_cast<std::int32_t>(top >> 1);
}

void Portamento(VoiceState& voice) {
    voice.portaToggle ^= 0xFF;
    if (voice.portaToggle == 0 || voice.portaParam == 0) {
        return;
    }
    if (voice.portaParam < 0x20) {
        voice.portaValue = static_cast<std::int16_t>(voice.portaValue - voice.portaParam);
    } else {
        voice.portaValue = static_cast<std::int16_t>(voice.portaValue + (voice.portaParam & 0x1F));
    }
}

// A bend is applied only while its time lasts, like the volume slide.
void PitchBend(VoiceState& voice) {
    voice.bendToggle ^= 0xFF;
    if (voice.bendToggle == 0 || voice.bendTime == 0) {
        return;
    }
    --voice.bendTime;
    voice.portaValue = static_cast<std::int16_t>(voice.portaValue - voice.bendSpeed);
}

}  // namespace

std::uint16_t FcRunVolumeAndPitch(const Replay& replay, VoiceState& voice) {
    VolumeStep(replay, voice);

    const std::uint8_t index = PeriodIndex(voice);
    const std::int32_t vibrato = VibratoOffset(voice) * OctaveScale(index);
    Portamento(voice);
    PitchBend(voice);
    return static_cast<std::uint16_t>(periodTable[index] + vibrato + voice.portaValue);
}

}  // namespace zantor
