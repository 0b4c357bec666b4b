#pragma once

namespace EVTProcess {

// Whether a value should be set back to its maximum. Every comparison is strict and false for a NaN, so an
// empty tank, a value at or above the threshold, a full value and any NaN are all left alone.
constexpr bool ShouldRefill(float current, float maximum, float threshold) {
    return current > 0.0f && maximum > current && threshold > current && maximum > 0.0f;
}

} // namespace EVTProcess
