// The text of fc14 info, for a person to read: the file, then the library's summary text.
#include "info_text.h"

#include <cstdio>
#include <string>

#include "printable.h"
#include "program_text.h"

namespace fc14tool {

std::string InfoListLine(const InfoFacts& facts) {
    // Appended in two steps: GCC 12 for i686 sees a false -Wrestrict in "literal" + std::string.
    std::string length = facts.pass.complete != 0 ? "" : ">";
    length += Minutes(facts.pass.samples);
    const std::size_t broken = facts.limits.size();
    const std::string form =
        broken == 0 ? "well formed"
                    : std::to_string(broken) + (broken == 1 ? " limit broken" : " limits broken");
    char columns[64];
    std::snprintf(columns, sizeof columns, "%6s  %-16s  ", length.c_str(), form.c_str());
    return columns + Printable(InputName(facts.path));
}

namespace {

// A meter's reading in hundredths with its unit, or "none" where the sound has none (silence).
std::string Reading(const std::optional<double>& value, const char* unit) {
    if (!value) {
        return "none";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %s", *value, unit);
    return text;
}

// One line for each sound measured: "exact loudness: -16.21 LUFS, range 5.30 LU, true peak
// -0.52 dBTP".
std::string LoudnessLines(const std::vector<SoundLoudness>& measured) {
    std::string lines;
    for (const auto& [sound, loudness] : measured) {
        lines += std::string(zantor_sound_name(sound.sound)) +
                 " loudness: " + Reading(loudness.integrated, "LUFS") + ", range " +
                 Reading(loudness.range, "LU") + ", true peak " +
                 Reading(loudness.truePeak, "dBTP") + "\n";
    }
    return lines;
}

}  // namespace

void PrintInfoText(const InfoFacts& facts) {
    WriteText(stdout, "file: " + Printable(InputName(facts.path)) + " (" +
                          std::to_string(facts.size) + " bytes)\n" + LoudnessLines(facts.loudness) +
                          facts.text);
}

}  // namespace fc14tool
