// The text of fc14 info, for a person to read.
#include "info_text.h"

#include <cstdio>

#include "printable.h"
#include "program_text.h"

namespace fc14tool {

namespace {

// "0-3, 7, 9-10" for the numbers, "none" for none.
std::string ListNumbers(const std::vector<unsigned>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) {
            ++last;
        }
        text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
        if (last > i) {
            // Appended in two steps: "-" + std::to_string(...) trips a false -Wrestrict in the
            // i686 cross compiler (GCC 12).
            text += '-';
            text += std::to_string(numbers[last]);
        }
        i = last;
    }
    return text.empty() ? "none" : text;
}

std::string ListUsed(const std::uint8_t* used, std::size_t count) {
    return ListNumbers(UsedNumbers(used, count));
}

// "1 word", "32 words".
std::string Words(unsigned count) {
    return std::to_string(count) + (count == 1 ? " word" : " words");
}

void PrintSlots(const zantor_summary& summary) {
    std::printf("sample slots:\n");
    for (std::size_t i = 0; i < std::size(summary.slots); ++i) {
        const zantor_sample_slot& slot = summary.slots[i];
        std::printf("  %zu: ", i);
        if (slot.holds_pack != 0) {
            std::printf(
                "sample pack, %s; entries used: %s", Words(slot.length).c_str(),
                ListUsed(slot.pack_entries_used, std::size(slot.pack_entries_used)).c_str());
        } else if (slot.length == 0) {
            std::printf("empty");
        } else {
            std::printf("%s, repeat from byte %u for %s", Words(slot.length).c_str(),
                        slot.repeat_start, Words(slot.repeat_length).c_str());
        }
        std::printf("%s\n", slot.played != 0 ? " (played)" : "");
    }
}

void PrintWaveforms(const zantor_summary& summary) {
    std::printf("waveforms used:");
    bool anyWaveform = false;
    for (const unsigned w :
         UsedNumbers(summary.waveforms_used, std::size(summary.waveforms_used))) {
        std::printf("%s %u (%s)", anyWaveform ? "," : "", w,
                    Words(summary.wave_lengths[w]).c_str());
        anyWaveform = true;
    }
    std::printf("%s\n", anyWaveform ? "" : " none");
}

void PrintLimits(const std::vector<std::string>& limits) {
    if (limits.empty()) {
        std::printf("limits: well formed, every limit of the format holds\n");
        return;
    }
    std::printf("limits: %zu broken, the file is damaged:\n", limits.size());
    for (const std::string& limit : limits) {
        std::printf("  %s\n", limit.c_str());
    }
}

}  // namespace

std::string InfoListLine(const InfoFacts& facts) {
    // Appended in two steps, as in ListNumbers: GCC 12 for i686 sees a false -Wrestrict in
    // "literal" + std::string.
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

void PrintInfoText(const InfoFacts& facts) {
    const zantor_summary& summary = facts.summary;
    WriteText(stdout, "file: " + Printable(InputName(facts.path)) + " (" +
                          std::to_string(facts.size) + " bytes)\n");
    std::printf("sequence rows: %u\n", summary.rows);
    std::printf("initial speed: %u ticks per row\n", summary.initial_speed);
    std::printf("one pass: %s%s (%u ticks)\n", facts.pass.complete != 0 ? "" : "more than ",
                Minutes(facts.pass.samples).c_str(), facts.pass.ticks);
    std::printf("patterns used: %s\n",
                ListUsed(summary.patterns_used, std::size(summary.patterns_used)).c_str());
    std::printf(
        "volume sequences used: %s\n",
        ListUsed(summary.volume_sequences_used, std::size(summary.volume_sequences_used)).c_str());
    std::printf(
        "frequency sequences used: %s\n",
        ListUsed(summary.frequency_sequences_used, std::size(summary.frequency_sequences_used))
            .c_str());
    PrintSlots(summary);
    PrintWaveforms(summary);
    PrintLimits(facts.limits);
}

}  // namespace fc14tool
