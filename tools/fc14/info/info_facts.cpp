// The summary, the pass and the broken limits of a module, as the library finds them.
#include "info_facts.h"

namespace fc14tool {

InfoFacts GatherInfoFacts(const std::string& path, const LoadedModule& module,
                          std::span<const zantor_output_format> sounds) {
    zantor_tune* tune = module.tune.get();
    // The summary must hold ZANTOR_SUMMARY_INIT before zantor_summary_of fills it. MeasurePass
    // renders on tunes it opens itself, so `tune` is not the one that gets played.
    InfoFacts facts{.path = path,
                    .size = module.size,
                    .summary = ZANTOR_SUMMARY_INIT,
                    .pass = {},
                    .limits = {},
                    .text = {},
                    .loudness = MeasurePass(module, sounds)};
    zantor_summary_of(tune, &facts.summary);
    facts.pass = PassLength(tune, 1);
    std::size_t broken = 0;
    zantor_limit_count(tune, &broken);
    for (std::size_t i = 0; i < broken; ++i) {
        facts.limits.emplace_back(zantor_limit(tune, i));
    }
    // The library's text is copied into `facts`, which then does not depend on the pointer; if the
    // call fails, the text stays empty.
    const char* text = nullptr;
    if (zantor_summary_text(tune, &text) == ZANTOR_OK) {
        facts.text = text;
    }
    return facts;
}

// Turns flags into their indexes: {1, 0, 1} gives {0, 2}.
std::vector<unsigned> UsedNumbers(const std::uint8_t* used, std::size_t count) {
    std::vector<unsigned> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        if (used[i] != 0) {
            numbers.push_back(static_cast<unsigned>(i));
        }
    }
    return numbers;
}

}  // namespace fc14tool
