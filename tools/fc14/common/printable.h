// Text from outside the program (file names, arguments) as it may be shown on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace fc14tool {

// The text with every control character shown as '?': the C0 controls, DEL, and the C1
// controls as UTF-8 writes them (U+0080 to U+009F), which a terminal would otherwise obey. A
// byte that is no part of well-formed UTF-8 is shown as \xHH (two lowercase hex digits); the
// rest, UTF-8 letters among it, stays as it is.
std::string Printable(std::string_view text);

// Whether the text is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view text);

// The text exactly, as UTF-8 that a reader can turn back into the same bytes: each byte that is
// no part of well-formed UTF-8 as \xHH, as Printable shows it, and a backslash as two; the rest
// as it is.
std::string ExactBytes(std::string_view text);

// The line cut to width - 1 columns of a terminal `width` columns wide (the last column would
// wrap on some terminals), never inside a UTF-8 sequence; a sequence counts as one column a
// byte, so a cut comes early, never late.
std::string FitToWidth(std::string line, int width);

}  // namespace fc14tool
