// fc14 info --json: what the text tells of one module, as one JSON object for programs.
#pragma once

#include <nlohmann/json.hpp>

#include "info_facts.h"

namespace fc14tool {

// The object that names the file at `path`: "file", readable, where bytes that are no UTF-8 show
// as U+FFFD; and for such a name "file_bytes" too, the name exactly (ExactBytes in printable.h),
// as two names that differ only there would otherwise read the same.
nlohmann::ordered_json NamedEntry(const std::string& path);

// The object for one module, its fields in the order the text has them (README.md, fc14 info
// --json, lists them).
nlohmann::ordered_json InfoObject(const InfoFacts& facts);

// The object as one line of text: every character outside ASCII escaped, so that no name can
// reach a terminal as a control character, and a name that is no UTF-8 shown with U+FFFD.
std::string InfoJsonLine(const nlohmann::ordered_json& object);

}  // namespace fc14tool
