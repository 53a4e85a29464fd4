/*
 * Checks that the stored pane order uses each of 0..8 once. Any value out of range or repeated
 * falls back to the order 0..8.
 */
#include "PanePositions.h"

#include <cstddef>

std::array<int, 9> PanePositions(const std::array<int, 9>& stored)
{
    std::array<bool, 9> used{};
    for (int v : stored) {
        if (v < 0 || v > 8 || used[std::size_t(v)]) {
            std::array<int, 9> identity;
            for (int i = 0; i < 9; ++i)
                identity[std::size_t(i)] = i;
            return identity;
        }
        used[std::size_t(v)] = true;
    }
    return stored;
}
