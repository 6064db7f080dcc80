// The shell's file operation into Wine's Recycle Bin (the freedesktop trash
// below XDG_DATA_HOME, which CTest points into the build tree), the path
// checks, the drive queries and the file dialogs.
#include <gtest/gtest.h>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"
#include "tests/services/ServiceTestSupport.h"
#include "tests/support/TempFolder.h"
#include "visual/QuillVcl.Common.IO.h"

namespace {

// The trash of this test run, as a Windows path with a trailing backslash.
std::wstring TrashFolder()
{
    const std::wstring value = platform::EnvironmentVariable(L"XDG_DATA_HOME");
    return value.empty() ? std::wstring() : UnixToWindowsPath(value) + L"\\Trash\\";
}

class RecycleItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FTrash = TrashFolder();
        // Without it the items would land in the user's own trash.
        ASSERT_FALSE(FTrash.empty()) << "XDG_DATA_HOME is not set: run the test through CTest";
        EmptyTrash();
        FFolder = MakeScratchFolder(L"Recycle");
    }
    void TearDown() override
    {
        RemoveTree(FFolder);
        EmptyTrash();
    }
    // Wine deletes for good when it finds no trash, so the folders must exist.
    void EmptyTrash()
    {
        for (const wchar_t* part : {L"files\\", L"info\\"}) {
            RemoveTree(FTrash + part);
            ASSERT_TRUE(platform::CreateDirectories(FTrash + part));
        }
    }
    std::wstring FTrash;
    std::wstring FFolder;
};

TEST_F(RecycleItemTest, CleanupFlagsMoveAFolderTreeIntoTheTrashWithoutAnyDialog)
{
    const std::wstring tree = FFolder + L"Battle.net";
    for (const wchar_t* file : {L"\\Agent\\Agent.7017\\Agent.exe", L"\\Agent\\Logs\\a.log", L"\\Cache\\x\\y\\z.bin",
                                L"\\Battle.net.config"}) {
        const std::wstring path = tree + file;
        ASSERT_TRUE(platform::CreateDirectories(path.substr(0, path.find_last_of(L'\\'))));
        WriteTextFile(path, "content");
    }

    bool recycled = false;
    std::vector<TWindowWatcher::TSeen> windows;
    {
        TWindowWatcher watcher(IDCANCEL);
        recycled = RecycleItem(tree, true, false, true);
        Sleep(200);
        windows = watcher.Seen();
    }
    EXPECT_TRUE(recycled);
    EXPECT_TRUE(windows.empty()) << "a window appeared: " << WideToUtf8(windows.front().Title);
    EXPECT_FALSE(platform::DirectoryExists(tree)) << "the folder is still in its place";
    // The whole tree arrived in one piece, with its record of where it came from.
    EXPECT_EQ(ReadFileBytes(FTrash + L"files\\Battle.net\\Agent\\Agent.7017\\Agent.exe"), "content");
    EXPECT_EQ(ReadFileBytes(FTrash + L"files\\Battle.net\\Cache\\x\\y\\z.bin"), "content");
    EXPECT_EQ(ReadFileBytes(FTrash + L"files\\Battle.net\\Battle.net.config"), "content");
    EXPECT_NE(ReadFileBytes(FTrash + L"info\\Battle.net.trashinfo").find("Path="), std::string::npos);
}

TEST_F(RecycleItemTest, FileIsRecycledOrDeletedForGood)
{
    WriteTextFile(FFolder + L"kept.txt", "undo me");
    EXPECT_TRUE(RecycleItem(FFolder + L"kept.txt", true, false, true));
    EXPECT_FALSE(platform::FileExists(FFolder + L"kept.txt"));
    EXPECT_EQ(ReadFileBytes(FTrash + L"files\\kept.txt"), "undo me");

    WriteTextFile(FFolder + L"gone.txt", "no way back");
    EXPECT_TRUE(RecycleItem(FFolder + L"gone.txt", false, false, false));
    EXPECT_FALSE(platform::FileExists(FFolder + L"gone.txt"));
    EXPECT_FALSE(platform::FileExists(FTrash + L"files\\gone.txt"));
}

TEST_F(RecycleItemTest, FailuresAreReportedAsFalseSilently)
{
    TWindowWatcher watcher(IDCANCEL);
    EXPECT_FALSE(RecycleItem(FFolder + L"no such item", true, false, true));
    // Wildcards are refused, not expanded: nothing is touched.
    WriteTextFile(FFolder + L"a.txt", "a");
    EXPECT_FALSE(RecycleItem(FFolder + L"*", true, false, true));
    EXPECT_FALSE(RecycleItem(FFolder + L"?.txt", true, false, true));
    EXPECT_TRUE(platform::FileExists(FFolder + L"a.txt"));
    Sleep(200);
    EXPECT_TRUE(watcher.Seen().empty()) << "a dialog appeared";
}

TEST(RecycleFlags, FlagComposition)
{
    EXPECT_EQ(RecycleFlags(true, false, true), 1620u); // the cleanup run
    EXPECT_EQ(RecycleFlags(true, true, true), 1620u);
    EXPECT_EQ(RecycleFlags(false, false, true), 1556u);
    EXPECT_EQ(RecycleFlags(true, false, false), 80u);
    EXPECT_EQ(RecycleFlags(true, true, false), 64u);
    EXPECT_EQ(RecycleFlags(false, false, false), 16u);
    EXPECT_EQ(RecycleFlags(false, true, false), 0u);
}

TEST(RecycleArguments, EmptyNameIsAProgrammingError)
{
    try {
        RecycleItem(L"", true, false, true);
        FAIL() << "no exception";
    }
    catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"RecycleItem: ItemName parameter cannot be empty");
    }
}

TEST(PathChecks, ExtendedPrefixLengthAndColons)
{
    const struct {
        const wchar_t* path;
        int prefix;
        bool validColon;
    } cases[] = {
        {L"C:\\Games\\x.txt", 1, true},
        {L"\\\\?\\C:\\Games\\x.txt", 5, true},
        {L"\\\\?\\UNC\\server\\share\\x.txt", 9, true},
        {L"\\\\?\\unc\\server\\share", 9, true},
        {L"\\\\server\\share\\x.txt", 1, true},
        {L"", 1, true},
        {L"   ", 1, true},
        {L"relative\\x.txt", 1, true},
        {L"C:\\Games\\a:b.txt", 1, false},
        {L"C:\\Games\\x.txt:stream", 1, false},
        {L"\\\\?\\C:\\a:b", 5, false},
        {L"\\\\?\\UNC\\server\\C:\\x", 9, false},
        {L"1:\\x", 1, false},
        {L"x:", 1, true},
        {L"::", 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtendedPrefixLength(c.path), c.prefix) << WideToUtf8(c.path);
        EXPECT_EQ(PathHasValidColon(c.path), c.validColon) << WideToUtf8(c.path);
    }
}

TEST(PathChecks, InitialFolderForFileDialogs)
{
    const std::wstring folder = MakeScratchFolder(L"Initial");
    std::wstring bare = folder;
    bare.pop_back();
    EXPECT_EQ(InitialFolderOf(L""), L"");
    EXPECT_EQ(InitialFolderOf(bare), bare);
    EXPECT_EQ(InitialFolderOf(folder + L"report.txt"), folder);
    EXPECT_EQ(InitialFolderOf(L"C:\\Data\\report.txt"), L"C:\\Data\\");
    EXPECT_EQ(InitialFolderOf(L"C:\\Data\\re|port.txt"), L"");
    EXPECT_EQ(InitialFolderOf(L"report.txt"), L"");
    RemoveTree(folder);
}

// The existence tests follow links by default: a link counts as what it points
// to, and a link to nothing as nothing.
TEST(PathChecks, FilesFoldersAndWhatTheirLinksPointTo)
{
    const std::wstring folder = MakeScratchFolder(L"Exists");
    WriteTextFile(folder + L"file.txt", "x");
    WriteTextFile(folder + L"gone.txt", "x");
    ASSERT_TRUE(platform::CreateDirectories(folder + L"sub"));
    testsupport::PlantLink(folder + L"to-file", folder + L"file.txt");
    testsupport::PlantLink(folder + L"to-folder", folder + L"sub");
    testsupport::PlantLink(folder + L"to-nothing", folder + L"gone.txt");
    ASSERT_TRUE(DeleteFileW((folder + L"gone.txt").c_str()));
    const struct {
        const wchar_t* Name;
        bool File, Folder;
    } cases[] = {
        {L"file.txt", true, false},  {L"sub", false, true},       {L"sub\\", false, true},
        {L"missing", false, false},  {L"to-file", true, false},   {L"to-folder", false, true},
        {L"to-nothing", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::FileExists(folder + c.Name), c.File) << WideToUtf8(c.Name);
        EXPECT_EQ(platform::DirectoryExists(folder + c.Name), c.Folder) << WideToUtf8(c.Name);
    }
    for (const wchar_t* link : {L"to-file", L"to-folder", L"to-nothing"}) testsupport::RemoveLink(folder + link);
    RemoveTree(folder);
}

TEST(Drives, TypeAndDiskPresence)
{
    EXPECT_EQ(DriveType(L"C:"), DRIVE_FIXED);
    EXPECT_EQ(DriveType(L"C:\\"), DRIVE_FIXED);
    EXPECT_TRUE(DiskInDrive(L"C:\\"));
    EXPECT_TRUE(DiskInDrive(L"c:\\windows"));
    // A drive letter that Wine does not map.
    EXPECT_EQ(DriveType(L"Q:"), DRIVE_NO_ROOT_DIR);
    EXPECT_FALSE(DiskInDrive(L"Q:\\"));
    EXPECT_THROW(DiskInDrive(L""), EAssertionFailed);
}

TEST(FileDialogs, OpenDialogConfirmedOrCancelled)
{
    const std::wstring folder = MakeScratchFolder(L"Dialogs");
    WriteTextFile(folder + L"report.txt", "x");

    std::wstring name = folder + L"report.txt";
    {
        TWindowWatcher watcher(IDOK);
        EXPECT_TRUE(FileNameDialog(name, false, L"Text (*.txt)|*.txt", L"", L"Pick a report", folder));
        const auto seen = watcher.Seen();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().Title, L"Pick a report");
    }
    EXPECT_EQ(name, folder + L"report.txt");

    std::wstring unchanged = folder + L"report.txt";
    {
        TWindowWatcher watcher(IDCANCEL);
        EXPECT_FALSE(OpenFileDialog(unchanged, L"", L"Cancel me"));
        EXPECT_FALSE(watcher.Seen().empty());
    }
    EXPECT_EQ(unchanged, folder + L"report.txt");
    RemoveTree(folder);
}

TEST(FileDialogs, FolderPickerStartsInTheFolderAndGivesItBackWithABackslash)
{
    const std::wstring folder = MakeScratchFolder(L"PickFolder");
    std::wstring picked = folder.substr(0, folder.size() - 1); // without the backslash
    {
        // Typed into the name box, the folder is opened; the next OK picks it.
        TWindowWatcher watcher(IDOK, folder);
        EXPECT_TRUE(SelectFolderDialog(picked, L"Pick the game folder"));
        const auto seen = watcher.Seen();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().Title, L"Pick the game folder");
    }
    EXPECT_EQ(picked, folder);

    std::wstring unchanged = folder.substr(0, folder.size() - 1);
    {
        TWindowWatcher watcher(IDCANCEL);
        EXPECT_FALSE(SelectFolderDialog(unchanged, L"Cancel me"));
    }
    EXPECT_EQ(unchanged, folder.substr(0, folder.size() - 1));
    RemoveTree(folder);
}

TEST(FileDialogs, SaveDialogAddsTheDefaultExtension)
{
    const std::wstring folder = MakeScratchFolder(L"SaveDialog");
    std::wstring name = folder + L"new report";
    {
        TWindowWatcher watcher(IDOK);
        EXPECT_TRUE(FileNameDialog(name, true, L"", L"txt", L"Save the report", L""));
    }
    EXPECT_EQ(name, folder + L"new report.txt");
    RemoveTree(folder);
}

} // namespace
