// Which limits of a well-formed module a file breaks, found by following what its tune can
// reach and by looking at every sound it holds, so that a damaged file can be told from a tune
// that merely sounds odd.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/module_analysis.h"

namespace zantor {

// One line per broken limit, saying what is broken, where (sequence row and voice, pattern and
// row, volume or frequency sequence and byte, sample slot, pack entry, waveform) and the number
// at fault; none for a well-formed module. The places the tune reaches are checked as it
// reaches them; every sample slot, pack entry and waveform is checked whether the tune plays it
// or not, and its line ends in " (played)" or " (not played)". `analysis` is AnalyseModule's result
// for the same image, whose precondition applies.
std::vector<std::string> FindBrokenLimits(std::span<const std::uint8_t> image,
                                          const ModuleAnalysis& analysis);

}  // namespace zantor
