// The module summary as a person reads it: one line for each thing a module holds, then the
// limits of the format it breaks. fc14 info prints it after its file line; the web page shows it
// under the file's name.
#pragma once

#include <string>
#include <vector>

#include "analysis/module_analysis.h"
#include "length/pass_length.h"

namespace zantor {

// The lines, each ending in a newline: sequence rows, initial speed, one pass (`pass`, as
// MeasurePasses gives it for one pass), the patterns, volume and frequency sequences used, the
// sample slots, the waveforms used and the broken limits (`limits`, one line each).
std::string SummaryText(const ModuleAnalysis& analysis, const PassLength& pass,
                        const std::vector<std::string>& limits);

}  // namespace zantor
