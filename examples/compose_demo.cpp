// Composes examples/demo.fc4, the project's own demo tune: about 30 seconds a pass in A minor,
// with a square-wave lead (vibrato, portamento, volume slides), a saw bass with pitch bends, a
// sampled arpeggio whose sample runs on into its repeat part, drums from a sample pack, and a
// change of speed in the middle.
//
// usage: compose_demo OUT.fc4
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "builder/module_builder.h"

namespace {

using namespace fc14build;

// Volume sequences: what each kind of note sounds like.
enum VolumeSequenceNumber : std::uint8_t {
    kLead = 0,
    kBass = 1,
    kArpMajor = 2,
    kKick = 3,
    kSnare = 4,
    kBassBend = 5,
    kLeadTriangle = 6,
    kArpMinor = 7,
};
constexpr std::int8_t kMinorShift = kArpMinor - kArpMajor;  // a row's sound transpose

constexpr std::uint8_t kPortaOn = 0x80;
constexpr std::uint8_t kPortaOff = 0x40;
constexpr std::uint8_t kFixedNote = 0x80;  // a pitch value with bit 7 ignores the note played

// Waveforms are instruments 10 onwards.
constexpr std::uint8_t kSquareWave = 10;
constexpr std::uint8_t kSawWave = 11;
constexpr std::uint8_t kTriangleWave = 12;
constexpr std::uint8_t kStringSlot = 0;
constexpr std::uint8_t kDrumPackSlot = 1;

// One cycle of 32 bytes: at note index 33 (period 254) it sounds at 440 Hz.
constexpr std::size_t kCycle = 32;

std::uint8_t Signed(double value) {
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(value)));
}

std::vector<std::uint8_t> Cycle(double (*shape)(double), double amplitude) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < kCycle; ++i) {
        bytes.push_back(Signed(amplitude * shape(static_cast<double>(i) / kCycle)));
    }
    return bytes;
}

double SawShape(double phase) {
    return 2 * phase - 1;
}
double TriangleShape(double phase) {
    return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
}

// A bright attack of 50 cycles that darkens, then 10 soft cycles that the repeat part loops.
Sample StringSample() {
    Sample sample;
    const std::size_t attackCycles = 50;
    const std::size_t loopCycles = 10;
    for (std::size_t n = 0; n < (attackCycles + loopCycles) * kCycle; ++n) {
        const double t = static_cast<double>(n) / kCycle;
        const double phase = 2 * std::numbers::pi * t;
        const double brightness = n < attackCycles * kCycle ? 1.0 - t / attackCycles : 0.0;
        const double value = 70 * std::sin(phase) + 35 * brightness * std::sin(3 * phase) +
                             20 * brightness * std::sin(5 * phase);
        sample.data.push_back(Signed(value));
    }
    sample.repeatStart = static_cast<std::uint16_t>(attackCycles * kCycle);
    sample.repeatLength = static_cast<std::uint16_t>(loopCycles * kCycle / 2);
    return sample;
}

// A drum ends in a silent word that its repeat part holds on to.
PackEntry DrumEntry(std::vector<std::uint8_t> data) {
    data.push_back(0);
    data.push_back(0);
    PackEntry entry;
    entry.repeatStart = static_cast<std::uint16_t>(data.size() - 2);
    entry.repeatLength = 1;
    entry.data = std::move(data);
    return entry;
}

// Played at period 856, about 4181 bytes a second: a sine falling from 120 Hz to 45 Hz.
PackEntry Kick() {
    std::vector<std::uint8_t> data;
    double phase = 0;
    const double rate = 3579546.0 / 856;
    for (int n = 0; n < 1200; ++n) {
        const double t = n / 1200.0;
        phase += 2 * std::numbers::pi * (120 - 75 * t) / rate;
        data.push_back(Signed(120 * (1 - t) * std::sin(phase)));
    }
    return DrumEntry(std::move(data));
}

// Played at period 428: a decaying noise burst over a low tone.
PackEntry Snare() {
    std::vector<std::uint8_t> data;
    std::uint32_t noise = 12345;
    const double rate = 3579546.0 / 428;
    for (int n = 0; n < 900; ++n) {
        noise = noise * 1103515245u + 12345u;
        const double white = static_cast<double>((noise >> 16) & 0xFF) / 127.5 - 1;
        const double decay = std::exp(-n / 250.0);
        const double tone = std::sin(2 * std::numbers::pi * 180 * n / rate);
        data.push_back(Signed(decay * (90 * white + 30 * tone)));
    }
    return DrumEntry(std::move(data));
}

std::vector<VolumeSequence> VolumeSequences() {
    std::vector<VolumeSequence> sequences(8);
    // Lead: the vibrato starts after 12 ticks; the note holds, then slides down.
    sequences[kLead] = {1, 0, 2, 3, 12, {48, 0xE8, 30, 0xEA, 0xFF, 40, 0xE1}};
    sequences[kBass] = {1, 1, 0, 0, 0, {56, 0xE8, 6, 0xEA, 0xFE, 10, 0xE1}};
    sequences[kArpMajor] = {2, 2, 0, 0, 0, {40, 0xE1}};
    sequences[kKick] = {1, 3, 0, 0, 0, {64, 0xE1}};
    sequences[kSnare] = {1, 4, 0, 0, 0, {50, 0xEA, 0xFC, 12, 0xE1}};
    sequences[kBassBend] = {1, 5, 0, 0, 0, {56, 0xE1}};
    // A softer lead whose vibrato its frequency sequence sets (0xE3); it swells in and out.
    sequences[kLeadTriangle] = {2, 6, 0, 0, 0, {20, 28, 36, 44, 0xE8, 20, 0xEA, 0xFE, 12, 0xE1}};
    sequences[kArpMinor] = {2, 7, 0, 0, 0, {40, 0xE1}};
    return sequences;
}

std::vector<FreqSequence> FrequencySequences() {
    return {
        {0xE2, kSquareWave, 0x00, 0xE1},
        // The first tick an octave up, for a click of attack.
        {0xE2, kSawWave, 0x0C, 0x00, 0xE1},
        // Major arpeggio, looping over its last five values.
        {0xE2, kStringSlot, 0x00, 0x00, 0x04, 0x04, 0x07, 0x07, 0xE0, 0x03},
        {0xE9, kDrumPackSlot, 0, kFixedNote | 12, 0xE1},
        {0xE9, kDrumPackSlot, 1, kFixedNote | 24, 0xE1},
        // A bend that drops the pitch over 64 ticks.
        {0xE2, kSawWave, 0x00, 0xEA, 0xFE, 0x20, 0x00, 0xE1},
        {0xE2, kTriangleWave, 0x00, 0xE3, 0x03, 0x04, 0x00, 0xE1},
        {0xE2, kStringSlot, 0x00, 0x00, 0x03, 0x03, 0x07, 0x07, 0xE0, 0x03},
    };
}

// Writes notes into a 32-row pattern: {row, note, info}.
struct Step {
    std::size_t row;
    std::uint8_t note;
    std::uint8_t info;
};
Pattern MakePattern(const std::vector<Step>& steps) {
    Pattern pattern(32);
    for (const Step& step : steps) {
        pattern[step.row] = {step.note, step.info};
    }
    return pattern;
}

enum PatternNumber : std::uint8_t {
    kLeadA,      // over A minor
    kLeadF,      // over F
    kLeadC,      // over C
    kLeadG,      // over G
    kLeadSoftA,  // the triangle lead, for the faster middle
    kLeadSoftF,
    kBassRiff,  // on the root of each chord, moved by the row's transpose
    kArp,       // one chord, retriggered halfway
    kDrums,
};

std::vector<Pattern> Patterns() {
    std::vector<Pattern> patterns(9);
    // Note numbers index the period table: 33 is A at 440 Hz on a 32-byte cycle.
    patterns[kLeadA] = MakePattern({{0, 33, kLead},
                                    {4, 36, kLead},
                                    {8, 40, kLead},
                                    {12, 38, kLead},
                                    // C sliding up towards D, stopped halfway by the 0x40.
                                    {16, 36, kPortaOn | kLead},
                                    {17, 0, 0x01},
                                    {22, 0, kPortaOff},
                                    {24, 33, kLead},
                                    {28, 31, kLead}});
    patterns[kLeadF] = MakePattern({{0, 29, kLead},
                                    {4, 33, kLead},
                                    {8, 36, kLead},
                                    {12, 41, kLead},
                                    {16, 40, kLead},
                                    {20, 38, kLead},
                                    // A falling slide: 0x20 + 2 adds 2 to the period.
                                    {24, 36, kPortaOn | kLead},
                                    {25, 0, 0x22}});
    patterns[kLeadC] = MakePattern({{0, 31, kLead},
                                    {4, 36, kLead},
                                    {8, 40, kLead},
                                    {12, 43, kLead},
                                    {16, 40, kLead},
                                    {20, 36, kLead},
                                    {24, 38, kLead},
                                    {28, 40, kLead}});
    patterns[kLeadG] = MakePattern({{0, 38, kLead},
                                    {6, 35, kLead},
                                    {8, 31, kLead},
                                    {12, 35, kLead},
                                    {16, 38, kPortaOn | kLead},
                                    {17, 0, 0x02},
                                    {24, 43, kLead},
                                    {28, 40, kLead}});
    patterns[kLeadSoftA] = MakePattern({{0, 45, kLeadTriangle},
                                        {8, 43, kLeadTriangle},
                                        {16, 40, kLeadTriangle},
                                        {24, 36, kLeadTriangle}});
    patterns[kLeadSoftF] = MakePattern({{0, 41, kLeadTriangle},
                                        {8, 40, kLeadTriangle},
                                        {16, 36, kLeadTriangle},
                                        {24, 33, kLeadTriangle}});
    patterns[kBassRiff] = MakePattern({{0, 9, kBass},
                                       {6, 9, kBass},
                                       {8, 21, kBass},
                                       {12, 9, kBass},
                                       {16, 9, kBass},
                                       {22, 16, kBass},
                                       {24, 21, kBass},
                                       {28, 16, kBassBend}});
    patterns[kArp] = MakePattern({{0, 21, kArpMajor}, {16, 21, kArpMajor}});
    patterns[kDrums] = MakePattern({{0, 1, kKick},
                                    {4, 1, kSnare},
                                    {8, 1, kKick},
                                    {12, 1, kSnare},
                                    {16, 1, kKick},
                                    {20, 1, kSnare},
                                    {24, 1, kKick},
                                    {26, 1, kKick},
                                    {28, 1, kSnare}});
    return patterns;
}

// A chord row: the lead's pattern, the chord's root as the bass and arpeggio transpose, and
// the sound transpose that makes the arpeggio minor.
SequenceRow ChordRow(std::uint8_t lead, std::int8_t root, bool minor, std::uint8_t speed) {
    SequenceRow row;
    row.pattern = {lead, kBassRiff, kArp, kDrums};
    row.transpose = {0, root, root, 0};
    row.soundTranspose = {0, 0, minor ? kMinorShift : std::int8_t{0}, 0};
    row.speed = speed;
    return row;
}

ModuleParts Demo() {
    ModuleParts parts;
    // Six ticks a row, five in the middle two rows; 1472 ticks in all.
    parts.sequence = {
        ChordRow(kLeadA, 0, true, 6),     ChordRow(kLeadF, -4, false, 0),
        ChordRow(kLeadC, 3, false, 0),    ChordRow(kLeadG, -2, false, 0),
        ChordRow(kLeadSoftA, 0, true, 5), ChordRow(kLeadSoftF, -4, false, 0),
        ChordRow(kLeadG, -2, false, 6),   ChordRow(kLeadA, 0, true, 0),
    };
    parts.patterns = Patterns();
    parts.freqSequences = FrequencySequences();
    parts.volumeSequences = VolumeSequences();
    parts.samples[kStringSlot] = StringSample();
    parts.samples[kDrumPackSlot].data = BuildSamplePack({Kick(), Snare()});
    parts.waveforms[kSquareWave - 10] = Square(kCycle / 2, 50);
    parts.waveforms[kSawWave - 10] = Cycle(SawShape, 60);
    parts.waveforms[kTriangleWave - 10] = Cycle(TriangleShape, 80);
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compose_demo OUT.fc4\n");
        return 2;
    }
    const BuiltModule module = BuildModule(Demo());
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written =
        std::fwrite(module.bytes.data(), 1, module.bytes.size(), out) == module.bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
