// The sounds and filters of the C interface by the names front ends show, and the renderer's
// filter that each public one stands for: the one table of them, in the order of their values.
#pragma once

#include <array>
#include <cstddef>

#include "hifi/output_filters.h"
#include "zantor/zantor.h"

namespace zantor {

struct SoundName {
    zantor_sound sound;
    const char* name;
};

struct FilterName {
    zantor_filter filter;
    HifiFilter hifi;
    const char* name;
};

inline constexpr std::array<SoundName, 2> kSoundNames{{
    {ZANTOR_SOUND_EXACT, "exact"},
    {ZANTOR_SOUND_HIFI, "hifi"},
}};

inline constexpr std::array<FilterName, 5> kFilterNames{{
    {ZANTOR_FILTER_NONE, HifiFilter::none, "none"},
    {ZANTOR_FILTER_A500, HifiFilter::a500, "a500"},
    {ZANTOR_FILTER_A1200, HifiFilter::a1200, "a1200"},
    {ZANTOR_FILTER_A500_LED, HifiFilter::a500Led, "a500-led"},
    {ZANTOR_FILTER_A1200_LED, HifiFilter::a1200Led, "a1200-led"},
}};

// The table's entry for the number a caller gave as a filter, or null for one that is none.
const FilterName* FilterOfNumber(unsigned number);

}  // namespace zantor
