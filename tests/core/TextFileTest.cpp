#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/QuillCore.Error.h"
#include "core/QuillCore.TextFile.h"
#include "tests/support/TempFolder.h"

using namespace std::string_literals;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

TEST(TextFile, PreambleOnlyWhenAskedOrNeeded)
{
    TempFolder temp;
    const std::wstring file = temp / L"out.txt";
    struct Case { const wchar_t* text; TWritePreamble preamble; std::string bytes; };
    const Case cases[] = {
        {L"plain", wpAuto, "plain"},
        {L"caf\u00e9", wpAuto, "\xEF\xBB\xBF" "caf\xC3\xA9"},
        {L"plain", wpAlways, "\xEF\xBB\xBF" "plain"},
        {L"caf\u00e9", wpNone, "caf\xC3\xA9"},
        {L"", wpAuto, ""},
        {L"line\r\n", wpNone, "line\r\n"}, // nothing added, nothing taken
    };
    for (const auto& c : cases) {
        StringToFile(file, c.text, true, c.preamble);
        EXPECT_EQ(ReadBytes(file), c.bytes) << c.text;
        EXPECT_EQ(StringFromFile(file), c.text);
    }
}

TEST(TextFile, AppendAddsUtf8BytesWithoutPreamble)
{
    TempFolder temp;
    const std::wstring file = temp / L"log.txt";
    StringToFile(file, L"", false, wpAlways); // appending to a missing file creates it, empty
    EXPECT_TRUE(std::filesystem::exists(testsupport::FsPath(file)));
    EXPECT_EQ(ReadBytes(file), "");

    StringToFile(file, L"\u20ac1", true, wpAuto);
    StringToFile(file, L" \u00e92", false, wpAlways);
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF\xE2\x82\xAC" "1 \xC3\xA9" "2");
    EXPECT_EQ(StringFromFile(file), L"\u20ac1 \u00e92");
}

TEST(TextFile, CreatesMissingFoldersAndRejectsABareName)
{
    TempFolder temp;
    const std::wstring file = temp / L"a\\b\\c.txt";
    StringToFile(file, L"x");
    EXPECT_EQ(StringFromFile(file), L"x");
    EXPECT_THROW(StringToFile(L"bare.txt", L"x"), EAssertionFailed);
}

TEST(TextFile, EncodingDetection)
{
    TempFolder temp;
    const std::wstring file = temp / L"in.txt";
    struct Case { std::string bytes; std::wstring text; };
    const Case cases[] = {
        {"ab\xE9" "cd", L"ab\u00e9cd"},                 // not UTF-8: the ANSI code page
        {"ab\xC3\xA9" "cd", L"ab\u00e9cd"},             // valid UTF-8 without a mark
        {"\xEF\xBB\xBF" "x\xC3\xA9", L"x\u00e9"},      // UTF-8 mark skipped
        {"\xFF\xFE" "a\0\xAC\x20"s, L"a\u20ac"},        // UTF-16 LE
        {"\xFE\xFF\0a\x20\xAC"s, L"a\u20ac"},           // UTF-16 BE
        {"\xFF\xFE" "a\0\x3D\xD8\0\xDE"s, L"a\U0001F600"}, // surrogate pair
        {"", L""},
    };
    for (const auto& c : cases) {
        WriteBytes(file, c.bytes);
        EXPECT_EQ(StringFromFile(file), c.text);
    }
}

TEST(TextFile, ExplicitEncodingSkipsOnlyItsOwnMark)
{
    TempFolder temp;
    const std::wstring file = temp / L"in.txt";
    WriteBytes(file, "\xEF\xBB\xBF" "\xC3\xA9");
    EXPECT_EQ(StringFromFile(file, TTextEncoding::Utf8), L"\u00e9");
    EXPECT_EQ(StringFromFile(file, TTextEncoding::Ansi), L"\u00ef\u00bb\u00bf\u00c3\u00a9");
    WriteBytes(file, "\xC3\xA9");
    EXPECT_EQ(StringFromFile(file, TTextEncoding::Ansi), L"\u00c3\u00a9");
    WriteBytes(file, "a\0b\0"s);
    EXPECT_EQ(StringFromFile(file, TTextEncoding::Utf16LE), L"ab");
}

TEST(TextFile, FailuresNameTheFile)
{
    TempFolder temp;
    const std::wstring folder = temp / L"folder";
    std::filesystem::create_directory(testsupport::FsPath(folder));
    try {
        StringToFile(folder, L"x"); // a folder cannot be written as a file
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message().rfind(L"Error writing to file " + folder + L": ", 0), 0u) << e.Message();
        EXPECT_GT(e.Message().size(), (L"Error writing to file " + folder + L": ").size());
    }
    EXPECT_THROW(StringFromFile(temp / L"missing.txt"), EInOutError);
}

#ifdef _WIN32
// A read-only attribute does not stop root under Wine, so the refusal here is a
// file that another handle holds without sharing it for writing.
TEST(TextFile, LockedFileIsRefusedAndKept)
{
    TempFolder temp;
    const std::wstring file = temp / L"locked.txt";
    StringToFile(file, L"old");
    HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    for (bool overwrite : {true, false}) {
        try {
            StringToFile(file, L"new", overwrite);
            ADD_FAILURE() << "no exception";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message().rfind(L"Error writing to file " + file + L": ", 0), 0u) << e.Message();
        }
    }
    CloseHandle(lock);
    EXPECT_EQ(ReadBytes(file), "old");
}
#endif

TEST(TextFile, HasNonAsciiChars)
{
    EXPECT_FALSE(HasNonAsciiChars(L""));
    EXPECT_FALSE(HasNonAsciiChars(L"plain \x7f"));
    EXPECT_TRUE(HasNonAsciiChars(L"\x80"));
}
