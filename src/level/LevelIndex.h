#pragma once

#include <algorithm>

namespace kerbside {

// The 0-based index of a stored 1-based level number: never below the first level, and above
// both the mode's last level `cap` and the data's last record it is the last one. Every
// per-level list of a mode is read with this index, so none is read past its end.
inline int CappedLevelIndex(int storedLevel, int cap, int count) {
    const int last = std::max(0, std::min(cap, count - 1));
    return std::clamp(storedLevel - 1, 0, last);
}

// The mode's last level index: 15 pick-and-drop levels, 10 parking and 10 route levels.
inline constexpr int kPickDropCap = 14;
inline constexpr int kParkingCap = 9;
inline constexpr int kRouteCap = 9;

}  // namespace kerbside
