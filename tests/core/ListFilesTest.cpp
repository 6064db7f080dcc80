// ListFilesOf and its file masks, on real folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;
using Names = std::vector<std::wstring>;

Names Sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MatchesMask, TableOfNamesAndMasks)
{
    const struct {
        const wchar_t* name;
        const wchar_t* mask;
        bool matches;
    } cases[] = {
        {L"photo.jpg", L"*.jpg", true},      {L"PHOTO.JPG", L"*.jpg", true},    {L"photo.jpg", L"*.JPG", true},
        {L"photo.jpeg", L"*.jpg", false},    {L"photo.jpg.bak", L"*.jpg", false}, {L"jpg", L"*.jpg", false},
        {L".jpg", L"*.jpg", true},           {L"a.txt", L"?.txt", true},        {L"ab.txt", L"?.txt", false},
        {L"README", L"*.*", true},           {L"README", L"*", true},           {L"", L"*", true},
        {L"report-2024.log", L"report*.log", true}, {L"report.log", L"report*.log", true},
        {L"a.b.c", L"*.c", true},            {L"abcabd", L"*abd", true},        {L"abcab", L"*abd", false},
        {L"x", L"", false},                  {L"stra\u00dfe.txt", L"STRA\u00dfE.TXT", true},
        {L"\u00c4rger.txt", L"\u00e4rger.txt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << WideToUtf8(c.name) << " ~ " << WideToUtf8(c.mask);
}

// root\x.txt  root\y.jpg  root\A\a.txt  root\A\Deep\d.txt  root\B\b.txt  root\Bx\bx.txt
class ListFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const wchar_t* name : {L"x.txt", L"y.jpg", L"A\\a.txt", L"A\\Deep\\d.txt", L"A\\Deep\\e.TXT",
                                    L"B\\b.txt", L"Bx\\bx.txt", L"Empty\\"}) {
            const std::wstring path = FRoot / name;
            std::filesystem::create_directories(testsupport::FsPath(path).parent_path());
            if (path.back() != L'\\') testsupport::WriteBytes(path, "x");
        }
    }
    Names List(const std::wstring& types, bool full, bool dig, const Names& exclude = {})
    {
        return ListFilesOf(FRoot.Path(), types, full, dig, exclude);
    }
    std::wstring P(const wchar_t* name) const { return FRoot / name; }
    TempFolder FRoot;
};

TEST_F(ListFilesTest, FilesOfTheFolderOnlyWithFullPathsOrBareNames)
{
    EXPECT_EQ(Sorted(List(L"*.txt;*.jpg", true, false)), (Names{P(L"x.txt"), P(L"y.jpg")}));
    EXPECT_EQ(Sorted(List(L"*.*", false, false)), (Names{L"x.txt", L"y.jpg"}));
    EXPECT_EQ(List(L"*.png", true, false), Names{});
    EXPECT_EQ(List(L"", true, false), Names{});
    // Without a trailing backslash the paths still join properly.
    std::wstring bare = FRoot.Path();
    bare.pop_back();
    EXPECT_EQ(ListFilesOf(bare, L"*.jpg", true, false), Names{P(L"y.jpg")});
}

TEST_F(ListFilesTest, SubfoldersAtAnyDepthFollowTheFolderOwnFiles)
{
    const Names found = List(L"*.txt", true, true);
    EXPECT_EQ(Sorted(found), Sorted({P(L"x.txt"), P(L"A\\a.txt"), P(L"A\\Deep\\d.txt"), P(L"A\\Deep\\e.TXT"),
                                     P(L"B\\b.txt"), P(L"Bx\\bx.txt")}));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), P(L"x.txt")) << "the folder's own files come first";
    // The files of one folder stay together.
    const auto d = std::find(found.begin(), found.end(), P(L"A\\Deep\\d.txt"));
    const auto e = std::find(found.begin(), found.end(), P(L"A\\Deep\\e.TXT"));
    ASSERT_TRUE(d != found.end() && e != found.end());
    EXPECT_EQ(std::abs(d - e), 1);
    EXPECT_EQ(Sorted(List(L"*.txt", false, true)), Sorted({L"x.txt", L"a.txt", L"d.txt", L"e.TXT", L"b.txt", L"bx.txt"}));
}

TEST_F(ListFilesTest, ExcludedFoldersOverlapByCharacters)
{
    // The same folder in other letter case, with or without a trailing
    // backslash; and the character rule takes "Bx" along with "B".
    for (const std::wstring& b : {P(L"b"), P(L"B\\")})
        EXPECT_EQ(Sorted(List(L"*.txt", false, true, {L"", b})), Sorted({L"x.txt", L"a.txt", L"d.txt", L"e.TXT"}));
    // A folder that contains an excluded one is skipped too; the root's own
    // files are always listed.
    EXPECT_EQ(Sorted(List(L"*.txt", false, true, {P(L"A\\Deep")})), Sorted({L"x.txt", L"b.txt", L"bx.txt"}));
    EXPECT_EQ(Sorted(List(L"*.txt", false, true, {L""})).size(), 6u) << "an empty entry excludes nothing";
}

TEST(ListFilesErrors, MissingFolderAndTooLongPaths)
{
    try {
        ListFilesOf(L"C:\\no such folder 4711\\", L"*.*", true, false);
        FAIL() << "no exception";
    }
    catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"Folder does not exist! \r\nC:\\no such folder 4711\\");
    }

    // Two existing folders, 247 and 248 characters long.
    TempFolder root;
    std::wstring base = root.Path();
    while (base.size() + 101 < 247) base += std::wstring(100, L'n') + L"\\";
    const std::wstring path247 = base + std::wstring(247 - base.size(), L'f');
    const std::wstring path248 = path247 + L"g";
    ASSERT_EQ(path247.size(), 247u);
    for (const std::wstring& path : {path247, path248}) {
#ifdef _WIN32
        // Ordinary Windows calls refuse to create folders this long.
        std::filesystem::create_directories(std::filesystem::path(L"\\\\?\\" + path));
#else
        std::filesystem::create_directories(testsupport::FsPath(path));
#endif
        testsupport::WriteBytes(path + L"\\file.txt", "x");
    }
    EXPECT_EQ(ListFilesOf(path247, L"*.txt", false, false), Names{L"file.txt"});
    try {
        ListFilesOf(path248, L"*.txt", false, false);
        FAIL() << "no exception";
    }
    catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"Path is longer than 248 characters!");
    }
    // Subfolders that long are left out silently.
    EXPECT_EQ(Sorted(ListFilesOf(root.Path(), L"*.txt", false, true)), Names{L"file.txt"});
}

} // namespace
