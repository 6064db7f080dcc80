#include <gtest/gtest.h>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "tests/support/TempFolder.h"

using testsupport::TempFolder;

TEST(PathRoutines, TrailAndSameFolder)
{
    EXPECT_EQ(Trail(L"C:\\a"), L"C:\\a\\");
    EXPECT_EQ(Trail(L"C:\\a\\"), L"C:\\a\\");
    EXPECT_EQ(Trail(L""), L"");
    EXPECT_TRUE(SameFolder(L"c:\\Games\\", L"C:\\GAMES"));
    EXPECT_FALSE(SameFolder(L"C:\\Games", L"C:\\Game"));
}

TEST(PathRoutines, PathHasValidChars)
{
    for (const wchar_t* valid : {L"C:\\a b\\c.txt", L"C:/x/y", L"\\\\server\\share\\f"})
        EXPECT_TRUE(PathHasValidChars(valid)) << valid;
    for (const wchar_t* invalid : {L"", L"C:\\a<b", L"C:\\a>b", L"a|b", L"a*", L"a?", L"\"a\"", L"a\tb", L"a\nb"})
        EXPECT_FALSE(PathHasValidChars(invalid)) << invalid;
}

TEST(PathRoutines, ExtractFolder)
{
    struct Case { const wchar_t* path; const wchar_t* folder; };
    const Case cases[] = {
        {L"C:\\Data\\a.txt", L"C:\\Data\\"}, {L"C:\\a.txt", L"C:\\"},       {L"a.txt", L""},
        {L"C:\\Data\\", L"C:\\Data\\"},      {L"C:/Data/a.txt", L"C:/Data\\"}, {L"\\a.txt", L"\\"},
        {L"\\\\srv\\share\\f", L"\\\\srv\\share\\"},
        {L"C:/a.txt", L"C:/"},               {L"/a.txt", L"/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractFolder(c.path, true), c.folder) << c.path;

    EXPECT_EQ(ExtractFolder(L"C:\\a<b", true), L"");
    try {
        ExtractFolder(L"C:\\a<b", false);
        FAIL() << "no exception";
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"The path is invalid!\r\nC:\\a<b");
    }
}

TEST(PathRoutines, ExtractOnlyName)
{
    EXPECT_EQ(ExtractOnlyName(L"C:\\a.b\\file.tar.gz"), L"file.tar");
    EXPECT_EQ(ExtractOnlyName(L"C:\\folder\\README"), L"README");
    EXPECT_EQ(ExtractOnlyName(L"name.ini"), L"name");
    EXPECT_EQ(ExtractOnlyName(L"C:\\folder\\"), L"");
}

TEST(PathRoutines, FoldersOverlap)
{
    struct Case { const wchar_t* a; const wchar_t* b; bool overlap; };
    const Case cases[] = {
        {L"C:\\Data", L"C:\\Database", true}, // by characters
        {L"C:\\Data\\Sub", L"c:\\data\\", true},
        {L"C:\\data\\", L"C:\\DATA", true},
        {L"C:\\Data", L"D:\\Data", false},
        {L"C:\\Data\\x", L"C:\\Datb", false},
        {L"", L"C:\\", false},
        {L"C:\\", L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FoldersOverlap(c.a, c.b), c.overlap) << c.a << L" / " << c.b;
}

TEST(PathRoutines, FolderExistsRefusesTrailingBlank)
{
    TempFolder temp;
    EXPECT_TRUE(FolderExists(temp.Path()));
    EXPECT_TRUE(FolderExists(temp.Path().substr(0, temp.Path().size() - 1)));
    EXPECT_FALSE(FolderExists(temp.Path() + L" "));
    EXPECT_FALSE(FolderExists(temp / L"missing"));
    EXPECT_FALSE(FolderExists(L""));
    testsupport::WriteBytes(temp / L"file", "x");
    EXPECT_FALSE(FolderExists(temp / L"file"));
}

TEST(PathRoutines, ForceDirectoriesResults)
{
    TempFolder temp;
    EXPECT_EQ(ForceDirectories(temp.Path()), 0);
    EXPECT_EQ(ForceDirectories(temp / L"a\\b\\c"), 1);
    EXPECT_TRUE(FolderExists(temp / L"a\\b\\c"));
    EXPECT_EQ(ForceDirectories(temp / L"a\\b\\c\\"), 0);

    testsupport::WriteBytes(temp / L"file", "x"); // a file where a folder should be
    EXPECT_EQ(ForceDirectories(temp / L"file\\sub"), -1);
    EXPECT_EQ(ForceDirectories(temp / L"bad<name"), -1);
    EXPECT_FALSE(FolderExists(temp / L"bad<name"));

    try {
        ForceDirectories(L"");
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"ForceDirectories - Parameter is empty!");
    }
}

#ifdef _WIN32
TEST(PathRoutines, ForceDirectoriesOnAMissingDriveFails)
{
    std::wstring missing;
    for (wchar_t drive = L'Y'; drive >= L'D' && missing.empty(); --drive)
        if (!FolderExists(std::wstring(1, drive) + L":\\")) missing = std::wstring(1, drive) + L":\\Quill\\Sub";
    ASSERT_FALSE(missing.empty()) << "every drive letter is in use";
    EXPECT_EQ(ForceDirectories(missing), -1);
    EXPECT_THROW(CreateFolderChain(missing), EInOutError);
}
#endif

TEST(PathRoutines, CreateFolderChainRaisesOnBadInput)
{
    EXPECT_THROW(CreateFolderChain(L""), EInOutError);
    EXPECT_THROW(CreateFolderChain(L"C:\\a|b"), EInOutError);
}

#ifdef _WIN32
TEST(PathRoutines, MyDocumentsIsAnExistingFolder)
{
    const std::wstring docs = GetMyDocuments();
    ASSERT_FALSE(docs.empty());
    EXPECT_EQ(docs.back(), L'\\');
    EXPECT_TRUE(FolderExists(docs)) << docs;
}
#endif
