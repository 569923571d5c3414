// Numbers the page's JavaScript cannot read from the headers (the structs' layout, the limits),
// handed to it as text: one "name number" line each, which library.js parses.
#pragma once

#include <span>
#include <string>

namespace zantor_web {

struct NamedNumber {
    const char* name;
    long long value;
};

// The lines of `numbers`, in their order.
inline std::string NamedNumberLines(std::span<const NamedNumber> numbers) {
    std::string lines;
    for (const NamedNumber& number : numbers) {
        lines += number.name;
        lines += ' ';
        lines += std::to_string(number.value);
        lines += '\n';
    }
    return lines;
}

}  // namespace zantor_web
