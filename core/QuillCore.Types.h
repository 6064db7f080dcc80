#pragma once
// Small value types shared across the frame.
#include <cstdint>
#include <vector>

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

using TBytes = std::vector<uint8_t>;
using TIntegerArray = std::vector<int32_t>;
using TDoubleArray = std::vector<double>;

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

struct TRectF {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TRectF&) const = default;
};
