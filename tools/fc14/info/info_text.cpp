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

void PrintInfoText(const InfoFacts& facts) {
    WriteText(stdout, "file: " + Printable(InputName(facts.path)) + " (" +
                          std::to_string(facts.size) + " bytes)\n" + facts.text);
}

}  // namespace fc14tool
