// Between the program's UTF-8 text and the UTF-16 text of the Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace fc14tool {

// The UTF-16 form of UTF-8 text; a byte that is no UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace fc14tool
