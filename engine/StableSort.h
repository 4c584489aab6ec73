#pragma once
// A small stable sort: runs of 16 sorted by insertion, then merged bottom-up
// through one buffer. For any strict weak order it gives exactly what
// std::stable_sort gives (the order is fixed: by the comparator, equal elements
// in the order they came), with a fraction of the code: each of the standard
// library's instantiations carries several merge variants and is several
// kilobytes in the browser download.
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace eng {

template <class It, class Less>
void StableSort(It first, It last, Less less) {
    using T = typename std::iterator_traits<It>::value_type;
    const std::size_t n = static_cast<std::size_t>(last - first);
    constexpr std::size_t kRun = 16;
    for (std::size_t lo = 0; lo < n; lo += kRun) {
        const std::size_t hi = lo + kRun < n ? lo + kRun : n;
        for (std::size_t i = lo + 1; i < hi; ++i) {
            if (!less(first[i], first[i - 1])) continue;
            T moving = std::move(first[i]);
            std::size_t j = i;
            do {
                first[j] = std::move(first[j - 1]);
                --j;
            } while (j > lo && less(moving, first[j - 1]));
            first[j] = std::move(moving);
        }
    }
    if (n <= kRun) return;
    std::vector<T> merged;
    merged.reserve(n);
    for (std::size_t width = kRun; width < n; width *= 2) {
        merged.clear();
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = lo + width < n ? lo + width : n;
            const std::size_t hi = mid + width < n ? mid + width : n;
            std::size_t a = lo, b = mid;
            while (a < mid && b < hi) {
                // The right run's element goes first only if it is strictly less:
                // equal elements keep their order.
                if (less(first[b], first[a])) {
                    merged.push_back(std::move(first[b++]));
                } else {
                    merged.push_back(std::move(first[a++]));
                }
            }
            while (a < mid) merged.push_back(std::move(first[a++]));
            while (b < hi) merged.push_back(std::move(first[b++]));
        }
        for (std::size_t i = 0; i < n; ++i) first[i] = std::move(merged[i]);
    }
}

}  // namespace eng
