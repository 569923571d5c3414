// Prints the library's summary of a module and its broken limits.
#include "info_command.h"

#include <cstdio>
#include <optional>

#include "load_module.h"
#include "printable.h"
#include "report.h"
#include "run_command.h"
#include "usage.h"

namespace fc14tool {

namespace {

// "0-3, 7, 9-10" for the numbers whose flag is set, "none" for none.
std::string ListNumbers(const std::uint8_t* used, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (used[i] == 0) {
            continue;
        }
        std::size_t last = i;
        while (last + 1 < count && used[last + 1] != 0) {
            ++last;
        }
        text += (text.empty() ? "" : ", ") + std::to_string(i);
        if (last > i) {
            // Appended in two steps: "-" + std::to_string(...) trips a false -Wrestrict in the
            // i686 cross compiler (GCC 12).
            text += '-';
            text += std::to_string(last);
        }
        i = last;
    }
    return text.empty() ? "none" : text;
}

void PrintSlots(const zantor_summary& summary) {
    std::printf("sample slots:\n");
    for (std::size_t i = 0; i < std::size(summary.slots); ++i) {
        const zantor_sample_slot& slot = summary.slots[i];
        std::printf("  %zu: ", i);
        if (slot.holds_pack != 0) {
            std::printf("sample pack, %u words; entries used: %s", slot.length,
                        ListNumbers(slot.pack_entries_used, 256).c_str());
        } else if (slot.length == 0) {
            std::printf("empty");
        } else {
            std::printf("%u words, repeat from byte %u for %u words", slot.length,
                        slot.repeat_start, slot.repeat_length);
        }
        std::printf("%s\n", slot.played != 0 ? " (played)" : "");
    }
}

void PrintWaveforms(const zantor_summary& summary) {
    std::printf("waveforms used:");
    bool anyWaveform = false;
    for (std::size_t w = 0; w < std::size(summary.wave_lengths); ++w) {
        if (summary.waveforms_used[w] != 0) {
            std::printf("%s %zu (%u words)", anyWaveform ? "," : "", w, summary.wave_lengths[w]);
            anyWaveform = true;
        }
    }
    std::printf("%s\n", anyWaveform ? "" : " none");
}

void PrintLimits(zantor_tune* tune) {
    std::size_t broken = 0;
    zantor_limit_count(tune, &broken);
    if (broken == 0) {
        std::printf("limits: well formed, every limit of the format holds\n");
        return;
    }
    std::printf("limits: %zu broken, the file is damaged:\n", broken);
    for (std::size_t i = 0; i < broken; ++i) {
        std::printf("  %s\n", zantor_limit(tune, i));
    }
}

int Inform(const Request& request) {
    const std::string& path = request.inputs[0];
    std::string error;
    const std::optional<LoadedModule> module = LoadModule(path, error);
    if (!module) {
        return Fail(error);
    }
    zantor_tune* tune = module->tune.get();
    zantor_summary summary{};
    zantor_summary_of(tune, &summary);
    const zantor_pass_length pass = PassLength(tune, 1);

    std::printf("file: %s (%llu bytes)\n", Printable(InputName(path)).c_str(),
                static_cast<unsigned long long>(module->size));
    std::printf("sequence rows: %u\n", summary.rows);
    std::printf("initial speed: %u ticks per row\n", summary.initial_speed);
    std::printf("one pass: %s%s (%u ticks)\n", pass.complete != 0 ? "" : "more than ",
                Minutes(pass.samples).c_str(), pass.ticks);
    std::printf("patterns used: %s\n", ListNumbers(summary.patterns_used, 256).c_str());
    std::printf("volume sequences used: %s\n",
                ListNumbers(summary.volume_sequences_used, 256).c_str());
    std::printf("frequency sequences used: %s\n",
                ListNumbers(summary.frequency_sequences_used, 256).c_str());
    PrintSlots(summary);
    PrintWaveforms(summary);
    PrintLimits(tune);
    return 0;
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args) {
    return RunCommand("info", args, InfoHelp, Inform);
}

}  // namespace fc14tool
