#include <gtest/gtest.h>

#include "core/QuillCore.LanguageFile.h"
#include "tests/support/TempFolder.h"

using namespace std::string_literals;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

// The byte order mark decides; without one the file is in the ANSI code page,
// even when its bytes would make valid UTF-8 (unlike the settings file).
TEST(LanguageFile, ReadByByteOrderMarkElseAnsi)
{
    TempFolder temp;
    const std::wstring file = temp / L"Deutsch.ini";
    struct Case { std::string bytes; std::wstring caption; };
    const Case cases[] = {
        {"[F]\r\nb.Caption=Schlie\xDF" "en \xE4\xF6\xFC\r\n", L"Schlie\u00dfen \u00e4\u00f6\u00fc"}, // Windows-1252
        {"[F]\nb.Caption=\xC3\xA4\n", L"\u00c3\u00a4"},                      // UTF-8 without a mark: ANSI
        {"\xEF\xBB\xBF[F]\r\nb.Caption=\xC3\xA4\xE2\x82\xAC\r\n", L"\u00e4\u20ac"}, // UTF-8 with its mark
        {"\xFF\xFE[\0F\0]\0\n\0b\0.\0C\0a\0p\0t\0i\0o\0n\0=\0\xE4\0\xAC\x20"s, L"\u00e4\u20ac"}, // UTF-16 LE
        {"\xFE\xFF\0[\0F\0]\0\n\0b\0.\0C\0a\0p\0t\0i\0o\0n\0=\0\xE4\x20\xAC"s, L"\u00e4\u20ac"}, // UTF-16 BE
        {"[f]\r\nB.CAPTION=case\r\n", L"case"},                               // names ignore case
    };
    for (const auto& c : cases) {
        WriteBytes(file, c.bytes);
        const TLanguageFile ini(file);
        EXPECT_EQ(ini.Problem(), L"");
        EXPECT_EQ(ini.ReadText(L"F", L"b.Caption"), c.caption) << c.bytes;
    }
}

TEST(LanguageFile, LineBreaksTravelAsTheCrlfToken)
{
    struct Case { std::wstring text, stored, readBack; };
    const Case cases[] = {
        {L"one\r\ntwo", L"one CRLF two", L"one\r\ntwo"},
        {L"a\r\n\r\nb", L"a CRLF  CRLF b", L"a\r\n\r\nb"},
        {L"lone\rcr and\nlf", L"lonecr andlf", L"lonecr andlf"}, // lone CR and LF are dropped
        {L"x\r\r\ny", L"x CRLF y", L"x\r\ny"},
        {L"\r\nlead", L" CRLF lead", L"\r\nlead"},
        {L"plain", L"plain", L"plain"},
    };
    TempFolder temp;
    const std::wstring file = temp / L"lines.ini";
    TLanguageFile out(file, false);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(TLanguageFile::EncodeText(cases[i].text), cases[i].stored);
        out.WriteText(L"F", L"k" + std::to_wstring(i), cases[i].text);
    }
    out.UpdateFile();
    const TLanguageFile in(file);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(in.ReadString(L"F", L"k" + std::to_wstring(i), L"?"), cases[i].stored);
        EXPECT_EQ(in.ReadText(L"F", L"k" + std::to_wstring(i)), cases[i].readBack);
    }
    // A hand-written token without its blanks reads the same.
    WriteBytes(file, "[F]\r\nk=one CRLFtwo\r\nj=oneCRLF two\r\n");
    const TLanguageFile hand(file);
    EXPECT_EQ(hand.ReadText(L"F", L"k"), L"one\r\ntwo");
    EXPECT_EQ(hand.ReadText(L"F", L"j"), L"one\r\ntwo");
}

TEST(LanguageFile, WrittenAsUtf8WithByteOrderMark)
{
    TempFolder temp;
    const std::wstring file = temp / L"out.ini";
    WriteBytes(file, "[Old]\r\nkey=stays\r\n"); // ASCII only, no mark
    TLanguageFile ini(file);
    ini.WriteText(L"Authors", L"Name", L"plain ascii");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[Old]\r\nkey=stays\r\n\r\n[Authors]\r\nName=plain ascii\r\n");

    TLanguageFile fresh(file, false); // not read: the file is replaced
    fresh.WriteText(L"F", L"b.Caption", L"\u00e4");
    fresh.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[F]\r\nb.Caption=\xC3\xA4\r\n");
}

// Files it cannot take read as empty, with the reason; a missing one is no problem.
TEST(LanguageFile, UnusableFilesReadAsEmptyWithTheReason)
{
    TempFolder temp;
    const std::wstring missing = temp / L"missing.ini";
    EXPECT_EQ(TLanguageFile(missing).Problem(), L"");

    const std::wstring big = temp / L"big.ini";
    std::string bytes = "[F]\r\nb.Caption=x\r\n";
    bytes.resize(TLanguageFile::MaxSize + 1, ' ');
    WriteBytes(big, bytes);
    const TLanguageFile tooLarge(big);
    EXPECT_EQ(tooLarge.Problem(), L"The language file " + big + L" is larger than 4 MiB.");
    EXPECT_EQ(tooLarge.ReadText(L"F", L"b.Caption"), L"");

    bytes.resize(TLanguageFile::MaxSize); // at the bound: read
    WriteBytes(big, bytes);
    EXPECT_EQ(TLanguageFile(big).ReadText(L"F", L"b.Caption"), L"x");

    const std::wstring binary = temp / L"binary.ini";
    WriteBytes(binary, "[F]\r\nb.Caption=x\0y\r\n"s);
    const TLanguageFile notText(binary);
    EXPECT_EQ(notText.Problem(), L"The language file " + binary + L" is not a text file.");
    EXPECT_EQ(notText.ReadText(L"F", L"b.Caption"), L"");
}
