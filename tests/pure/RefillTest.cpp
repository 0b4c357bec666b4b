/*
 * Runs the refill decision over a table of current, maximum and threshold values and prints the
 * three numbers when a row disagrees.
 */
#include "Refill.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ShouldRefill, OnlyAValueAboveZeroAndBelowBothMaximumAndThreshold) {
    struct Case {
        float current;
        float maximum;
        float threshold;
        bool refill;
    };
    // A comparison with NaN is false, so the rows that hold one expect no refill. The row 3, 2, 25
    // is below the threshold but above the maximum, so it expects none either.
    const Case cases[] = {
        {10, 100, 25, true},   {25, 100, 25, false},   {0, 100, 25, false},     {-1, 100, 25, false},
        {0.5f, 2, 1, true},    {0.5f, 0.5f, 1, false}, {3, 2, 25, false},       {10, 100, kNan, false},
        {10, 100, kInf, true}, {99, 100, kInf, true},  {100, 100, kInf, false}, {kNan, 100, 25, false},
        {10, kNan, 25, false}, {10, kInf, 25, true},   {1e-30f, 1, 1, true},    {-kInf, 100, 25, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EVTProcess::ShouldRefill(c.current, c.maximum, c.threshold), c.refill)
            << c.current << " / " << c.maximum << " below " << c.threshold;
    }
}

} // namespace
