// Shell execution and the error boxes of the file helpers, against Wine's
// shell; a watcher thread reads each box from the screen and dismisses it.
#include <gtest/gtest.h>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "tests/services/ServiceTestSupport.h"
#include "toolkit/Forms.h"
#include "visual/QuillVcl.Common.ExecuteShell.h"
#include "visual/QuillVcl.Common.IO.h"
#include "visual/QuillVcl.Common.Process.h"

namespace {

using Seen = std::vector<TWindowWatcher::TSeen>;

// Runs Action while a watcher answers boxes with OK; returns what was shown.
template <class Action>
Seen ShownWhile(Action action)
{
    TWindowWatcher watcher(IDOK);
    action();
    Sleep(100);
    return watcher.Seen();
}

bool Shows(const TWindowWatcher::TSeen& box, const std::wstring& text)
{
    for (const std::wstring& t : box.Texts)
        if (t == text) return true;
    return false;
}

std::string Describe(const Seen& seen)
{
    std::string out;
    for (const auto& s : seen) {
        out += "[" + WideToUtf8(s.Title) + "]";
        for (const auto& t : s.Texts) out += " '" + WideToUtf8(t) + "'";
        out += "\n";
    }
    return out;
}

bool WaitUntilRunning(const std::wstring& exeName)
{
    for (int i = 0; i < 100; ++i) {
        if (ProcessRunning(exeName)) return true;
        Sleep(50);
    }
    return false;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->SetTitle(L"Unsnarler");
        FFolder = MakeScratchFolder(L"Shell");
    }
    void TearDown() override
    {
        KillProcess(L"ShellStarted.exe");
        KillProcess(L"AdminStarted.exe");
        Sleep(200);
        RemoveTree(FFolder);
    }
    std::wstring FFolder;
};

TEST(ShellErrorText, EveryAnswerUpTo32HasItsText)
{
    const std::wstring file = L"C:\\x\\setup.exe";
    const std::pair<int, std::wstring> known[] = {
        {0, L"The operating system is out of memory or resources."},
        {2, L"File not found: C:\\x\\setup.exe"},
        {3, L"Path not found!"},
        {5, L"The operating system denied access! Do you have admin rights?"},
        {8, L"Out of memory!"},
        {12, L"Application was designed for a different operating system."},
        {13, L"Application was designed for MS-DOS 4.0."},
        {15, L"Attempt to load a real-mode program."},
        {16, L"Attempt to load a second instance of an application with non-readonly data segments."},
        {19, L"Attempt to load a compressed application file."},
        {20, L"Dynamic-link library (DLL) file failure."},
        {26, L"A sharing violation occurred!"},
        {27, L"The file name association is incomplete or invalid!"},
        {28, L"The DDE transaction could not be completed because the request timed out!"},
        {29, L"The DDE transaction failed!"},
        {30, L"The DDE transaction could not be completed because other DDE transactions were being processed!"},
        {31, L"There is no application associated with the given file name extension!"},
        {32, L"The specified DLL was not found!"},
    };
    for (int answer = 0; answer <= 32; ++answer) {
        std::wstring expected = L"ShellExecute error " + std::to_wstring(answer);
        for (const auto& [number, text] : known)
            if (number == answer) expected = text;
        EXPECT_EQ(ShellErrorText(answer, file), expected) << "answer " << answer;
    }
}

TEST_F(ShellTest, MissingFileRaisesBeforeTheShellIsCalled)
{
    for (bool report : {true, false}) {
        const Seen seen = ShownWhile([&] {
            try {
                ExecuteFile(FFolder + L"missing.exe", L"", report);
                ADD_FAILURE() << "no exception";
            }
            catch (const EQuillError& e) {
                EXPECT_EQ(e.Message(), L"ExecuteFile: file not found: " + FFolder + L"missing.exe");
            }
        });
        EXPECT_TRUE(seen.empty()) << Describe(seen);
    }
    for (auto routine : {+[](const std::wstring& f) { ExecuteAsAdmin(f, L"", nullptr); },
                         +[](const std::wstring& f) { ExecuteExplorerSelect(f); }}) {
        try {
            routine(FFolder + L"missing.exe");
            ADD_FAILURE() << "no exception";
        }
        catch (const EQuillError& e) {
            EXPECT_NE(e.Message().find(L": file not found: " + FFolder + L"missing.exe"), std::wstring::npos);
        }
    }
}

TEST_F(ShellTest, FileWithoutAssociationShowsItsErrorOnlyWhenAsked)
{
    const std::wstring file = FFolder + L"data.unsnarler-unknown";
    WriteTextFile(file, "x");
    bool started = true;
    Seen seen = ShownWhile([&] { started = ExecuteFile(file, L"", true); });
    EXPECT_FALSE(started);
    ASSERT_EQ(seen.size(), 1u) << Describe(seen);
    EXPECT_EQ(seen[0].Title, L"Unsnarler - Error");
    EXPECT_TRUE(Shows(seen[0], L"There is no application associated with the given file name extension!"))
        << Describe(seen);

    started = true;
    seen = ShownWhile([&] { started = ExecuteFile(file, L"", false); });
    EXPECT_FALSE(started);
    EXPECT_TRUE(seen.empty()) << Describe(seen);
}

TEST_F(ShellTest, ProgramsAreStartedOpenedOrElevated)
{
    EXPECT_TRUE(ExecuteFile(CopyHelperAs(FFolder, L"ShellStarted.exe"), L"20", true));
    EXPECT_TRUE(WaitUntilRunning(L"ShellStarted.exe"));
    // Wine runs every program with full rights: "runas" starts it directly.
    EXPECT_TRUE(ExecuteAsAdmin(CopyHelperAs(FFolder, L"AdminStarted.exe"), L"20", nullptr));
    EXPECT_TRUE(WaitUntilRunning(L"AdminStarted.exe"));
}

TEST_F(ShellTest, ErrorBoxesOfTheFileHelpers)
{
    const std::wstring missing = FFolder + L"missing";
    const struct {
        const char* what;
        std::function<bool()> call;
        std::wstring text; // empty: no box, the call answers true
    } cases[] = {
        {"existing folder", [&] { return DirectoryExistMsg(FFolder); }, L""},
        {"no folder", [&] { return DirectoryExistMsg(L""); }, L"DirectoryExistMsg: No folder specified!"},
        {"missing folder", [&] { return DirectoryExistMsg(missing); }, L"Folder does not exist:\r\n" + missing},
        {"relative folder", [&] { return DirectoryExistMsg(L"Battle.net"); },
         L"A relative path was provided instead of a full path!\r\nBattle.net"},
        {"folder ending in a blank", [&] { return DirectoryExistMsg(FFolder + L" "); },
         L"Folder does not exist:\r\n" + FFolder + L" "},
        {"existing file", [&] { return FileExistMsg(CopyHelperAs(FFolder, L"file.exe")); }, L""},
        {"a folder is no file", [&] { return FileExistMsg(FFolder); }, L"File does not exist!\r\n" + FFolder},
        {"no file", [&] { return FileExistMsg(L""); }, L"No file specified!"},
        {"new folders", [&] { return ForceDirectoriesMsg(FFolder + L"a\\b\\c\\"); }, L""},
        {"folder that cannot be", [&] { return ForceDirectoriesMsg(L"Q:\\no drive\\x"); },
         L"Cannot create folder: Q:\\no drive\\x\r\nProbably you are trying to write to a folder to which you don't "
         L"have write permissions, or, the folder you want to create is invalid."},
    };
    for (const auto& c : cases) {
        bool answer = false;
        const Seen seen = ShownWhile([&] { answer = c.call(); });
        EXPECT_EQ(answer, c.text.empty()) << c.what;
        if (c.text.empty()) {
            EXPECT_TRUE(seen.empty()) << c.what << ": " << Describe(seen);
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << c.what << ": " << Describe(seen);
        EXPECT_EQ(seen[0].Title, L"Unsnarler - Error") << c.what;
        EXPECT_TRUE(Shows(seen[0], c.text)) << c.what << ": " << Describe(seen);
    }
}

TEST_F(ShellTest, ExploreFolderReportsAMissingFolder)
{
    Seen seen = ShownWhile([&] { ExploreFolder(L""); });
    EXPECT_TRUE(seen.empty()) << Describe(seen);
    seen = ShownWhile([&] { ExploreFolder(FFolder + L"missing"); });
    ASSERT_EQ(seen.size(), 1u) << Describe(seen);
    EXPECT_TRUE(Shows(seen[0], L"Folder does not exist:\r\n" + FFolder + L"missing")) << Describe(seen);
}

} // namespace
