// What the replay tests share: the mixer started as the program starts it, a built module
// kept alive while it plays, and a look at every field of a voice at once.
#pragma once

#include <gtest/gtest.h>

#include <tuple>

#include "builder/module_builder.h"
#include "mixer/mixer.h"
#include "replay/replay.h"
#include "test_tune.h"

namespace fc14test {

using fc14build::BuiltModule;
using fc14build::ModuleParts;

// One sequence row at the given speed: voice 0 plays pattern 0, the others the empty
// pattern 1, so a test that watches voice 0 only needs to write one pattern.
ModuleParts SoloParts(fc14build::Pattern pattern, std::uint8_t speed);

class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(zantor::MixerInit(tune.mixer, zantor::TuneTick, &tune, 50, 22050), 1);
    }
    void TearDown() override { zantor::MixerFree(tune.mixer); }

    // Builds the parts and starts replay on them; returns what FcStart returns.
    int Start(const ModuleParts& parts) {
        module = fc14build::BuildModule(parts);
        return StartBuilt();
    }
    // Starts the built bytes as they stand, after a test has changed them.
    int StartBuilt() { return zantor::FcStart(tune.replay, tune.channels, module.bytes); }

    // Where the mixer should find the byte at address of the image.
    const std::uint8_t* ImageAt(zantor::ModuleAddress address) const {
        return module.bytes.data() + address;
    }
    zantor::ModuleAddress FreqSeqAt(std::uint32_t n) const {
        return module.layout.freqSequences + 64 * n;
    }
    zantor::ModuleAddress VolSeqAt(std::uint32_t m) const {
        return module.layout.volumeSequences + 64 * m;
    }
    zantor::ModuleAddress PatternAt(std::uint32_t n) const {
        return module.layout.patterns + 64 * n;
    }
    // A voice whose next volume step reads the first data byte of volume sequence m, as a
    // frequency sequence's restart leaves it: volPos 0, volCounter 1.
    zantor::VoiceState VoiceReadingVolumeSequence(std::uint32_t m,
                                                  std::uint8_t volSpeed = 1) const {
        zantor::VoiceState v{};
        v.volData = VolSeqAt(m) + 5;
        v.volSpeed = volSpeed;
        v.volCounter = 1;
        return v;
    }

    static void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            zantor::FcTick(tune.replay, tune.channels);
        }
    }

    BuiltModule module;
};

// Every field of a voice, for comparing whole states.
inline auto VoiceFields(const zantor::VoiceState& v) {
    return std::tie(v.seqColumn, v.bendSpeed, v.bendTime, v.seqOffset, v.note, v.volData,
                    v.volSlideSpeed, v.volSlideTime, v.volPos, v.freqSeq, v.soundTranspose,
                    v.volCounter, v.volSpeed, v.volSustain, v.freqSustain, v.vibSpeed, v.vibDepth,
                    v.vibValue, v.vibDelay, v.channelBit, v.pattern, v.volSlideToggle,
                    v.portaToggle, v.patternPos, v.bendToggle, v.freqValue, v.transpose, v.volume,
                    v.vibFlags, v.portaParam, v.freqPos, v.seqEnd, v.portaValue, v.repeatStart,
                    v.repeatLength, v.sampleStart, v.repeatCountdown);
}

inline auto SongFields(const zantor::SongState& s) {
    return std::tie(s.freqSeqBase, s.volSeqBase, s.patternBase, s.sequenceBase, s.speedCounter,
                    s.speed, s.channelMask, s.advanceCount);
}

inline auto InstrumentFields(const zantor::InstrumentEntry& e) {
    return std::tie(e.data, e.length, e.repeatStart, e.repeatLength);
}

}  // namespace fc14test
