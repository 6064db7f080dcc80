// ExecuteAndGetOut against Wine's cmd.exe.
#include <gtest/gtest.h>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "tests/services/ServiceTestSupport.h"
#include "visual/QuillVcl.Common.ExecuteProc.h"

namespace {

class ExecuteProcTest : public ::testing::Test {
protected:
    void SetUp() override { FFolder = MakeScratchFolder(L"ExecuteProc"); }
    void TearDown() override { RemoveTree(FFolder); }
    std::wstring FFolder;
};

TEST_F(ExecuteProcTest, ManyKilobytesOfOutputComeBackWholeWithoutBlocking)
{
    // About 80 KB: far more than a pipe buffer holds.
    const std::wstring output = ExecuteAndGetOut(L"for /L %i in (1,1,2000) do @echo line %i of a long output", FFolder);
    std::wstring expected;
    for (int i = 1; i <= 2000; ++i) expected += L"line " + std::to_wstring(i) + L" of a long output\r\n";
    EXPECT_EQ(output.size(), expected.size());
    EXPECT_EQ(output, expected);
}

TEST_F(ExecuteProcTest, CommandThatPrintsNothingGivesAnEmptyText)
{
    EXPECT_EQ(ExecuteAndGetOut(L"rem nothing to say", FFolder), L"");
    EXPECT_EQ(ExecuteAndGetOut(L"echo gone> nul", FFolder), L"");
}

TEST_F(ExecuteProcTest, UnknownCommandGivesTheInterpretersErrorText)
{
    const std::wstring output = ExecuteAndGetOut(L"nosuchcommand_4711 /x", FFolder);
    EXPECT_NE(output.find(L"nosuchcommand_4711"), std::wstring::npos) << WideToUtf8(output);
    // cmd.exe wrote it to the error stream.
    EXPECT_EQ(ExecuteAndGetOut(L"nosuchcommand_4711 /x 2>nul", FFolder), L"");
}

TEST_F(ExecuteProcTest, InterpreterHandlesChainsRedirectionsAndVariables)
{
    EXPECT_EQ(ExecuteAndGetOut(L"echo one&& echo two", FFolder), L"one\r\ntwo\r\n");
    EXPECT_EQ(ExecuteAndGetOut(L"echo to the error stream 1>&2", FFolder), L"to the error stream \r\n");

    // Redirection into a file of the working folder, then read back by cmd.exe.
    EXPECT_EQ(ExecuteAndGetOut(L"echo kept>saved.txt&& type saved.txt", FFolder), L"kept\r\n");
    EXPECT_EQ(ReadFileBytes(FFolder + L"saved.txt"), "kept\r\n");

    wchar_t windir[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"windir", windir, MAX_PATH), 0u);
    EXPECT_EQ(ExecuteAndGetOut(L"echo %windir%", FFolder), std::wstring(windir) + L"\r\n");
}

TEST_F(ExecuteProcTest, CommandRunsInTheWorkingFolder)
{
    std::wstring folder = FFolder;
    folder.pop_back();
    EXPECT_EQ(ExecuteAndGetOut(L"cd", FFolder), folder + L"\r\n");
}

TEST_F(ExecuteProcTest, BytesAcrossChunkBordersAndZeroBytesAreDecoded)
{
    // A byte outside ASCII on each side of every 255-byte read, and zero bytes.
    std::string bytes;
    for (int i = 0; i < 1200; ++i) bytes += (i % 255 == 254 || i % 255 == 0) ? '\xE9' : static_cast<char>('a' + i % 26);
    bytes += std::string("tail\0with\0zeros", 15);
    WriteTextFile(FFolder + L"data.bin", bytes);

    // The helper copies the bytes to its output unchanged (type would stop at a zero).
    std::string withoutZeros = bytes;
    std::erase(withoutZeros, '\0');
    EXPECT_EQ(ExecuteAndGetOut(L"\"" + TestProgramFolder() + L"ServicesHelper.exe\" --cat data.bin", FFolder),
              AnsiToWide(withoutZeros));
}

TEST_F(ExecuteProcTest, CommandThatCannotStartGivesAnEmptyText)
{
    EXPECT_EQ(ExecuteAndGetOut(L"echo never", FFolder + L"no such folder\\"), L"");
}

// A program of the user's named cmd.exe beside the running program or in the
// working folder is never what runs: Windows would search both before the
// system folder for a bare name.
TEST_F(ExecuteProcTest, InterpreterAndToolsComeFromTheSystemFolderOnly)
{
    const std::wstring planted[] = {TestProgramFolder() + L"cmd.exe", FFolder + L"cmd.exe"};
    for (const std::wstring& path : planted) ASSERT_TRUE(CopyFileTo(TestProgramFolder() + L"ServicesHelper.exe", path));
    const std::wstring fromInterpreter = ExecuteAndGetOut(L"echo the real one", FFolder);
    const std::wstring fromTool = ExecuteSystemProgram(L"cmd.exe", L"/C cd");
    for (const std::wstring& path : planted) DeleteFileW(path.c_str());

    EXPECT_EQ(fromInterpreter, L"the real one\r\n");
    // Started in the system folder, whatever the caller's current folder.
    std::wstring system = SystemFolder();
    system.pop_back();
    EXPECT_EQ(_wcsicmp(fromTool.c_str(), (system + L"\r\n").c_str()), 0) << WideToUtf8(fromTool);
}

TEST(ExecuteProcArguments, EmptyCommandLineIsAProgrammingError)
{
    try {
        ExecuteAndGetOut(L"", L"");
        FAIL() << "no exception";
    }
    catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"ExecuteAndGetOut: CmdLine parameter cannot be empty");
    }
}

TEST(ExecuteProcArguments, ProgramOutsideTheSystemFolderIsAProgrammingError)
{
    for (const wchar_t* program : {L"", L"..\\cmd.exe", L"wbem\\..\\..\\cmd.exe", L"C:\\cmd.exe", L"\\cmd.exe",
                                   L"\\\\server\\share\\cmd.exe", L"wbem/../../cmd.exe"}) {
        try {
            ExecuteSystemProgram(program, L"/C echo ran");
            ADD_FAILURE() << "no exception for " << WideToUtf8(program);
        }
        catch (const EQuillError& e) {
            EXPECT_EQ(e.Message(), L"ExecuteSystemProgram: Program must be a path inside the system folder");
        }
    }
}

} // namespace
