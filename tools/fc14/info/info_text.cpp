// The text of fc14 info, for a person to read: the file, then the library's summary text.
#include "info_text.h"

#include "printable.h"
#include "program_text.h"

namespace fc14tool {

void PrintInfoText(const InfoFacts& facts) {
    WriteText(stdout, "file: " + Printable(InputName(facts.path)) + " (" +
                          std::to_string(facts.size) + " bytes)\n" + facts.text);
}

}  // namespace fc14tool
