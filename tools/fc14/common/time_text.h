// Times as people write them on a command line, for --seconds and --fade.
#pragma once

#include <optional>
#include <string_view>

namespace fc14tool {

// The seconds that `text` gives as S, S.s, M:SS, M:SS.s, H:MM:SS or H:MM:SS.s (minutes and
// seconds after a colon have two digits and stay below 60; the first field may pass 59, so 90:00
// is an hour and a half, and each field has at most 12 digits). Nothing for anything else:
// signs, exponents, spaces and empty fields are mistakes, never read as a part of a time.
std::optional<double> ParseTime(std::string_view text);

}  // namespace fc14tool
