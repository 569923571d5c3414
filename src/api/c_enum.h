// A C caller may put any number in an enumeration's field or argument: the library reads it as
// the number it holds, never as a value of the enumeration it may not be.
#pragma once

#include <cstring>
#include <type_traits>

namespace zantor {

template <typename Enumeration>
std::underlying_type_t<Enumeration> NumberIn(const Enumeration& field) {
    std::underlying_type_t<Enumeration> number;
    std::memcpy(&number, &field, sizeof number);
    return number;
}

}  // namespace zantor
