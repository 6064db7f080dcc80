#include <gtest/gtest.h>

#include "core/QuillCore.h"

TEST(TextRoutines, LineBreakReplacements)
{
    EXPECT_EQ(ReplaceEnters(L"a\r\nb\rc\nd\n\re", L"|"), L"a|b|c|d||e");
    EXPECT_EQ(ReplaceLonelyCR(L"a\rb\r\nc\r", L"<cr>"), L"a<cr>b\r\nc<cr>");
    EXPECT_EQ(ReplaceLonelyLF(L"\na\nb\r\nc\n", L"<lf>"), L"<lf>a<lf>b\r\nc<lf>");
    EXPECT_EQ(ReplaceLonelyCR(L"a\r\r\n", L"_"), L"a_\r\n");
    EXPECT_EQ(ReplaceLonelyLF(L"a\r\n\n", L"_"), L"a\r\n_");
}

TEST(TextRoutines, RemoveLastEnterTakesAtMostTwoCharacters)
{
    struct Case { const wchar_t* in; const wchar_t* out; };
    const Case cases[] = {
        {L"ab\r\n", L"ab"}, {L"ab\n", L"ab"},        {L"ab\n\n", L"ab"},     {L"ab\n\n\n", L"ab\n"},
        {L"ab\nc", L"ab\nc"}, {L"ab\r", L"ab"},      {L"ab\n\r", L"ab"},     {L"", L""},
        {L"\r\n", L""},       {L"ab", L"ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoveLastEnter(c.in), c.out) << c.in;
}

TEST(TextRoutines, CrlfTokenRoundTrip)
{
    EXPECT_EQ(CRLFToEnter(L"one CRLF two"), L"one\r\ntwo");
    EXPECT_EQ(EnterToCRLF(L"one\r\ntwo"), L"one CRLF two");
    EXPECT_EQ(CRLFToEnter(EnterToCRLF(L"a\r\n\r\nb")), L"a\r\n\r\nb");
    EXPECT_EQ(CRLFToEnter(L"oneCRLFtwo crlf"), L"one\r\ntwo crlf"); // case matters
    EXPECT_EQ(EnterToCRLF(L"lonely\nline\r"), L"lonely\nline\r");
}

TEST(TextRoutines, ReplaceStringIgnoresCase)
{
    EXPECT_EQ(ReplaceString(L"Path PATH path", L"path", L"x"), L"x x x");
    EXPECT_EQ(ReplaceString(L"aaa", L"aa", L"b"), L"ba");
    EXPECT_EQ(ReplaceString(L"abc", L"", L"x"), L"abc");
    EXPECT_EQ(ReplaceString(L"Caf\u00c9 caf\u00e9", L"CAF\u00c9", L"tea"), L"tea tea");
    EXPECT_EQ(ReplaceString(L"x", L"x", L"xx"), L"xx"); // the replacement is not searched again
}

TEST(TextRoutines, ReplaceUnicodeCharsKeepsLatin1)
{
    EXPECT_EQ(ReplaceUnicodeChars(L"a\u00ff\u0100\u20ac", L'?'), L"a\u00ff??");
}

TEST(TextRoutines, PositionsCountFromOne)
{
    EXPECT_EQ(CopyTo(L"abcdef", 2, 4), L"bcd");
    EXPECT_EQ(CopyTo(L"abcdef", 5, 99), L"ef");
    EXPECT_EQ(CopyTo(L"abcdef", 0, 1), L"a");
    EXPECT_EQ(CopyTo(L"abcdef", 4, 3), L"");
    EXPECT_EQ(CopyTo(L"", 1, 1), L"");
    EXPECT_EQ(FirstChar(L"xyz"), L"x");
    EXPECT_EQ(LastChar(L"xyz"), L"z");
    EXPECT_EQ(FirstChar(L""), L"");
    EXPECT_EQ(LastChar(L""), L"");
    EXPECT_EQ(PosInsensitive(L"LAUNCHER", L"Battle.net Launcher.exe"), 12u);
    EXPECT_EQ(PosInsensitive(L"x", L"abc"), 0u);
    EXPECT_EQ(PosInsensitive(L"\u00e9", L"\u00c9"), 0u); // only a to z are folded
    EXPECT_EQ(LastPos(L'\\', L"C:\\a\\b"), 5u);
    EXPECT_EQ(LastPos(L'/', L"C:\\a"), 0u);
}
