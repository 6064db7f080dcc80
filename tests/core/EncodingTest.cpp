#include <gtest/gtest.h>

#include "core/QuillCore.Checked.h"
#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"

TEST(Encoding, Utf8RoundTripsEveryPlane)
{
    const std::wstring text = L"a\u00e9\u20ac\U0001F600z";
    const std::string utf8 = WideToUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(Utf8ToWide(utf8), text);
    EXPECT_EQ(Utf16ToWide(WideToUtf16(text)), text);
    EXPECT_EQ(WideToUtf16(text).size(), 6u); // the emoji is a surrogate pair
}

TEST(Encoding, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case { std::string bytes; std::wstring expected; };
    const Case cases[] = {
        {"\xC3", L"\uFFFD"},                  // truncated
        {"\xC0\xAF", L"\uFFFD\uFFFD"},        // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"a\xFF" "b", L"a\uFFFDb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.bytes), c.expected);
        EXPECT_FALSE(IsValidUtf8(c.bytes));
    }
    EXPECT_TRUE(IsValidUtf8("plain \xC3\xA9"));
}

TEST(Encoding, AnsiCodePageMapsLatinAndReplacesTheRest)
{
    EXPECT_EQ(WideToAnsi(L"caf\u00e9 \u20ac"), "caf\xE9 \x80");
    EXPECT_EQ(AnsiToWide("caf\xE9 \x80"), L"caf\u00e9 \u20ac");
    EXPECT_EQ(WideToAnsi(L"\u4e2d"), "?");
}

TEST(Errors, AssertRaisesWithTheExactMessage)
{
    try {
        Assert(false, L"ForceDirectories - Parameter is empty!");
        FAIL();
    }
    catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"ForceDirectories - Parameter is empty!");
        EXPECT_STREQ(e.what(), "ForceDirectories - Parameter is empty!");
    }
    EXPECT_NO_THROW(Assert(true, L"never"));
}

TEST(Checked, OverflowRaisesInsteadOfWrapping)
{
    EXPECT_EQ(CheckedAdd(2, 3), 5);
    EXPECT_THROW(CheckedAdd(INT32_MAX, 1), ERangeError);
    EXPECT_THROW(CheckedSub(INT32_MIN, 1), ERangeError);
    EXPECT_THROW(CheckedMul(1 << 20, 1 << 12), ERangeError);
    EXPECT_THROW(CheckedCast<uint8_t>(256), ERangeError);
    EXPECT_EQ(CheckedCast<uint8_t>(255), 255);
}
