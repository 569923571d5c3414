// What fc14 info tells of one module, gathered once from the library for the text and the
// JSON alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "info_loudness.h"
#include "load_module.h"

namespace fc14tool {

struct InfoFacts {
    std::string path;    // as given on the command line; "-" for standard input
    std::uint64_t size;  // bytes in the file
    zantor_summary summary;
    zantor_pass_length pass;              // one pass
    std::vector<std::string> limits;      // the limits of the format it breaks, one line each
    std::string text;                     // the library's summary text, limits included
    std::vector<SoundLoudness> loudness;  // one pass in each sound measured, the exact one first
};

// The facts of the module loaded from `path`, with the loudness of one pass in each of `sounds`
// (SoundsToMeasure; none: nothing rendered).
InfoFacts GatherInfoFacts(const std::string& path, const LoadedModule& module,
                          std::span<const zantor_output_format> sounds);

// The numbers whose flag is set in `used[0..count)`, in order.
std::vector<unsigned> UsedNumbers(const std::uint8_t* used, std::size_t count);

}  // namespace fc14tool
