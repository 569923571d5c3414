// The summary text: numbers listed in runs, lengths with their unit, one line per slot.
#include "analysis/summary_text.h"

#include <bitset>
#include <cstddef>
#include <cstdint>

namespace zantor {

namespace {

// "0-3, 7, 9-10" for the numbers whose bit is set from `first` on, "none" for none.
template <std::size_t N>
std::string ListUsed(const std::bitset<N>& used, std::size_t first = 0) {
    // Takes a whole run of set bits at each step. The numbers printed count from `first`, not from
    // 0: with `first` at 10, bit 12 alone is listed as "2".
    std::string text;
    for (std::size_t i = first; i < N; ++i) {
        if (!used[i]) {
            continue;
        }
        // The bound is tested before the bit, so a run that reaches the last bit ends at N - 1 and
        // nothing past the set is read.
        std::size_t last = i;
        while (last + 1 < N && used[last + 1]) {
            ++last;
        }
        text += text.empty() ? "" : ", ";
        text += std::to_string(i - first);
        if (last > i) {
            text += '-';
            text += std::to_string(last - first);
        }
        // The loop's own step then goes on behind the run; without this line "0-3" would be
        // followed by "1-3", "2-3" and "3".
        i = last;
    }
    return text.empty() ? "none" : text;
}

// "1 word", "32 words".
std::string Words(unsigned count) {
    return std::to_string(count) + (count == 1 ? " word" : " words");
}

// "1:05": whole minutes and seconds of `ticks`, the fraction of a second cut off.
std::string Minutes(std::uint32_t ticks) {
    // 125 seconds give 2 minutes and a rest of 5, padded to "2:05". Hours are not split off, so
    // 3600 seconds read "60:00".
    const std::uint32_t seconds = ticks / ZANTOR_TICK_RATE;
    const std::uint32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string SlotLines(const ModuleAnalysis& analysis) {
    std::string text = "sample slots:\n";
    for (std::size_t i = 0; i < analysis.slots.size(); ++i) {
        const SampleSlotInfo& slot = analysis.slots[i];
        text += "  " + std::to_string(i) + ": ";
        // The pack test comes before the length test, so a slot that holds a pack is listed as one
        // even when its length is 0.
        if (slot.holdsPack) {
            text += "sample pack, " + Words(slot.length) +
                    "; entries used: " + ListUsed(analysis.packEntriesUsed[i]);
        } else if (slot.length == 0) {
            text += "empty";
        } else {
            text += Words(slot.length) + ", repeat from byte " + std::to_string(slot.repeatStart) +
                    " for " + Words(slot.repeatLength);
        }
        // The slots have the first bits of `instrumentsUsed`, so a slot's index is also its bit.
        text += analysis.instrumentsUsed[i] ? " (played)\n" : "\n";
    }
    return text;
}

std::string WaveformLine(const ModuleAnalysis& analysis) {
    std::string text = "waveforms used:";
    bool any = false;
    for (std::size_t w = 0; w < analysis.waveLengths.size(); ++w) {
        // The waveforms' bits follow the slots' bits: with 10 slots, waveform 3 is bit 13.
        if (analysis.instrumentsUsed[analysis.slots.size() + w]) {
            text += (any ? ", " : " ") + std::to_string(w) + " (" + Words(analysis.waveLengths[w]) +
                    ")";
            any = true;
        }
    }
    return text + (any ? "\n" : " none\n");
}

std::string LimitLines(const std::vector<std::string>& limits) {
    if (limits.empty()) {
        return "limits: well formed, every limit of the format holds\n";
    }
    std::string text =
        "limits: " + std::to_string(limits.size()) + " broken, the file is damaged:\n";
    for (const std::string& limit : limits) {
        text += "  " + limit + "\n";
    }
    return text;
}

}  // namespace

std::string SummaryText(const ModuleAnalysis& analysis, const PassLength& pass,
                        const std::vector<std::string>& limits) {
    std::string text = "sequence rows: " + std::to_string(analysis.rows) + "\n";
    text += "initial speed: " + std::to_string(analysis.initialSpeed) + " ticks per row\n";
    // For a pass that is not complete, the ticks are only a lower bound, which "more than" tells
    // the reader.
    text += "one pass: " + std::string(pass.complete ? "" : "more than ") + Minutes(pass.ticks) +
            " (" + std::to_string(pass.ticks) + " ticks)\n";
    text += "patterns used: " + ListUsed(analysis.patternsUsed) + "\n";
    text += "volume sequences used: " + ListUsed(analysis.volumeSequencesUsed) + "\n";
    text += "frequency sequences used: " + ListUsed(analysis.frequencySequencesUsed) + "\n";
    return text + SlotLines(analysis) + WaveformLine(analysis) + LimitLines(limits);
}

}  // namespace zantor
