#pragma once
// Two log lines hold the same message, level, indent, weight and time; compared
// field by field so that a failure names the field.
#include <gtest/gtest.h>

#include "core/QuillCore.LogLinesAbstract.h"

inline void ExpectSameLogLine(const RLogLine& expected, const RLogLine& actual)
{
    EXPECT_EQ(expected.Msg(), actual.Msg());
    EXPECT_EQ(expected.Level, actual.Level);
    EXPECT_EQ(expected.Indent, actual.Indent);
    EXPECT_EQ(expected.Bold, actual.Bold);
    EXPECT_EQ(expected.Time, actual.Time);
}
