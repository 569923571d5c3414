// fc14 info's text: one line for each thing a module holds, the limits it breaks at the end.
#pragma once

#include "info_facts.h"

namespace fc14tool {

// Prints the facts on standard output.
void PrintInfoText(const InfoFacts& facts);

}  // namespace fc14tool
