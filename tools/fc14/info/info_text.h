// fc14 info's text: one line for each thing a module holds, the limits it breaks at the end.
#pragma once

#include "info_facts.h"

namespace fc14tool {

// Prints the facts on standard output.
void PrintInfoText(const InfoFacts& facts);

// The module's line in a listing of several: one pass ("more than" the hour shown as ">"), then
// "well formed" or the limits it breaks, then the name, last, since it may hold spaces; the
// columns line up from one module to the next.
std::string InfoListLine(const InfoFacts& facts);

}  // namespace fc14tool
