/*
 * Checks that Mathf::RoundToInt sends halves to the even neighbour, so 2.5 gives 2 but 3.5 gives
 * 4, and other values to the nearest integer.
 */
#include <gtest/gtest.h>

#include "platform/object/Math.h"

namespace kerbside {
namespace {

TEST(MathfTest, RoundsHalvesToEven) {
    struct Case {
        float in;
        int out;
    };
    for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{0.5f, 0}, Case{1.5f, 2},
                   Case{2.4f, 2}, Case{2.6f, 3}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace kerbside
