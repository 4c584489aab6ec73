#pragma once
// std::bit_cast, which the browser build's C++ library lacks: the same bits seen
// as another type of the same size.
#include <cstring>

namespace gg {

template <typename To, typename From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace gg
