#include <gtest/gtest.h>

#include "core/QuillCore.AppData.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "core/QuillCore.StreamBuff.h"
#include "core/platform/Platform.h"
#include "tests/support/AppFixture.h"

using namespace testsupport;

namespace {

template <class F>
std::wstring FailureOf(F body)
{
    try {
        body();
    }
    catch (const EQuillError& e) {
        return e.Message();
    }
    return L"<no exception>";
}

std::vector<std::wstring> Messages(TRamLog& log, TLogVerbLvl level)
{
    std::vector<std::wstring> out;
    for (int32_t i = 0; i < log.Lines->Count(); ++i)
        if (log.Lines->getItem(i)->Level == level) out.push_back(log.Lines->getItem(i)->Msg());
    return out;
}

} // namespace

using AppDataCoreTest = AppFixture;

TEST_F(AppDataCoreTest, ConstructionChecksTheNameAndTheProcess)
{
    EXPECT_EQ(FailureOf([] { TAppDataCore::AppName(); }), L"AppName is empty! Ensure TAppDataCore.Create was called.");

    struct Case { std::wstring name; std::wstring failure; };
    const Case cases[] = {
        {L"Un*snarler", L"Invalid characters in AppNameUn*snarler"},
        {L"Un\"s", L"Invalid characters in AppNameUn\"s"},
        {L"a\tb", L"Invalid characters in AppNamea\tb"},
        {L"", L"AppName is empty!"},
        {L"Un:snarler", L"Invalid chars in AppName: Un:snarler"},
        {L"Un\\snarler", L"Invalid chars in AppName: Un\\snarler"},
    };
    for (const auto& c : cases) {
        TAppDataCore::ForgetProcessStateForTests();
        EXPECT_EQ(FailureOf([&] { TAppDataCore app(c.name, L"", false); }), c.failure);
        EXPECT_TRUE(Initializing);
    }

    TAppDataCore::ForgetProcessStateForTests();
    auto app = Construct();
    EXPECT_EQ(TAppDataCore::AppName(), appName);
    EXPECT_EQ(app->SingleInstClassName(), appName);
    EXPECT_EQ(FailureOf([&] { TAppDataCore second(L"Other", L"", false); }), L"Error! AppDataCore already constructed!");
    EXPECT_EQ(TAppDataCore::AppName(), appName); // the first object is untouched
    ASSERT_TRUE(app->RamLog);
    EXPECT_EQ(app->CompanyName, L"Velmora");
    EXPECT_FALSE(app->ProductHome.empty());

    EXPECT_TRUE(Initializing);
    TAppDataCore::EndInitialization();
    EXPECT_FALSE(Initializing);

    app.reset();
    EXPECT_EQ(FailureOf([] { TAppDataCore::AppName(); }), L"AppName is empty! Ensure TAppDataCore.Create was called.");
    EXPECT_EQ(FailureOf([&] { TAppDataCore again(appName, L"", false); }), L"Error! AppDataCore already constructed!");
}

TEST_F(AppDataCoreTest, FoldersFollowTheName)
{
    auto app = std::make_unique<TAppDataCore>(appName, L"QuillWindow", false);
    EXPECT_EQ(app->SingleInstClassName(), L"QuillWindow");
    EXPECT_FALSE(Portable);
    const std::wstring data = platform::KnownFolderPath(platform::KnownFolder::RoamingAppData) + appName + L"\\";
    EXPECT_EQ(TAppDataCore::AppDataFolder(false), data);
    EXPECT_TRUE(platform::DirectoryExists(data)); // created by the constructor
    EXPECT_EQ(TAppDataCore::IniFile(), data + appName + L".ini");

    const std::wstring common = platform::KnownFolderPath(platform::KnownFolder::CommonAppData) + appName + L"\\";
    EXPECT_EQ(TAppDataCore::AppDataFolderAllUsers(false), common);
    EXPECT_FALSE(platform::DirectoryExists(common));
    EXPECT_EQ(TAppDataCore::AppDataFolderAllUsers(true), common);
    EXPECT_TRUE(platform::DirectoryExists(common));

    const std::wstring exe = platform::ExecutablePath();
    const std::wstring folder = TAppDataCore::AppFolder();
    EXPECT_EQ(exe.rfind(folder.substr(0, folder.size() - 1), 0), 0u);
    EXPECT_EQ(TAppDataCore::AppSysDir(), folder + L"System\\");
    EXPECT_EQ(TAppDataCore::GetStyleDir(), folder + L"System\\Skins\\");
    EXPECT_EQ(TAppDataCore::ExeShortName(), L"core_tests");

    // No "System" folder beside the test program: an error line, and false.
    EXPECT_FALSE(app->CheckSysDir());
    EXPECT_EQ(Messages(*app->RamLog, lvErrors),
              std::vector<std::wstring>{L"The program was not properly installed! The \"System\" folder is missing. "
                                        L"Checked in: " + TAppDataCore::AppSysDir()});

    EXPECT_EQ(app->GetLastUsedFolder(), GetMyDocuments());
    app->SetLastUsedFolder(L"C:\\Data\\");
    EXPECT_EQ(app->GetLastUsedFolder(), L"C:\\Data\\");
}

TEST_F(AppDataCoreTest, FirstRunWritesTheDefaultsAtExit)
{
    auto app = Construct();
    EXPECT_TRUE(app->RunningFirstTime());
    EXPECT_FALSE(app->AutoStartUp);
    EXPECT_FALSE(app->StartMinim);
    EXPECT_TRUE(app->Minimize2Tray);
    EXPECT_EQ(app->Opacity, 250);
    EXPECT_FALSE(app->ShowLogOnError());
    EXPECT_FALSE(app->RamLog->ShowOnError);
    EXPECT_EQ(app->HintType(), htTooltips);
    EXPECT_EQ(app->HideHint(), 4000);
    EXPECT_EQ(app->UserPath, TAppDataCore::AppDataFolder(false));
    const std::wstring ini = TAppDataCore::IniFile();
    EXPECT_FALSE(platform::FileExists(ini));
    app.reset();

    const std::vector<std::string> expected = {
        "[AppData Settings]", "AutoStartUp=0", "StartMinim=0", "Minimize2Tray=1", "Opacity=250",
        "ShowOnError=0",      "HintType=1",    "HideHint=4000", "LastFile="};
    EXPECT_EQ(FileLines(ini), expected);

    // The next start loads what the first one saved.
    TAppDataCore::ForgetProcessStateForTests();
    app = Construct();
    EXPECT_FALSE(app->RunningFirstTime());
    EXPECT_TRUE(app->Minimize2Tray);
    EXPECT_EQ(app->Opacity, 250);
    EXPECT_EQ(app->HintType(), htTooltips);
    EXPECT_EQ(app->HideHint(), 4000);
    EXPECT_TRUE(app->UserPath.empty());

    // Changes reach the file at exit.
    app->SetShowLogOnError(true);
    EXPECT_TRUE(app->RamLog->ShowOnError);
    app->LastFile = L"C:\\Games\\Sc2.txt";
    app->StartMinim = true;
    app->SetHintType(htStatBar);
    app.reset();
    TAppDataCore::ForgetProcessStateForTests();
    app = Construct();
    EXPECT_TRUE(app->ShowLogOnError());
    EXPECT_TRUE(app->RamLog->ShowOnError);
    EXPECT_EQ(app->LastFile, L"C:\\Games\\Sc2.txt");
    EXPECT_TRUE(app->StartMinim);
    EXPECT_EQ(app->HintType(), htStatBar);
}

TEST_F(AppDataCoreTest, AnIniFileWithoutTheSectionGivesTheLoadDefaults)
{
    std::wstring ini;
    {
        auto first = Construct(); // creates the data folder
        ini = TAppDataCore::IniFile();
    }
    WriteBytes(ini, "[FormMain]\r\nLeft=10\r\n");
    TAppDataCore::ForgetProcessStateForTests();
    auto app = Construct();
    EXPECT_FALSE(app->RunningFirstTime());
    EXPECT_FALSE(app->AutoStartUp);
    EXPECT_FALSE(app->StartMinim);
    EXPECT_FALSE(app->Minimize2Tray);
    EXPECT_EQ(app->Opacity, 255);
    EXPECT_TRUE(app->ShowLogOnError());
    EXPECT_TRUE(app->RamLog->ShowOnError);
    EXPECT_EQ(app->HintType(), htOff);
    EXPECT_EQ(app->HideHint(), 2500);
    EXPECT_TRUE(app->LastFile.empty());
    EXPECT_TRUE(app->UserPath.empty());
}

TEST_F(AppDataCoreTest, AStoredOpacityOutsideOneByteIsRejected)
{
    std::wstring ini;
    {
        auto first = Construct();
        ini = TAppDataCore::IniFile();
    }
    for (const char* stored : {"300", "-1", "256"}) {
        WriteBytes(ini, std::string("[AppData Settings]\r\nOpacity=") + stored + "\r\n");
        TAppDataCore::ForgetProcessStateForTests();
        EXPECT_EQ(Construct()->Opacity, 255) << stored;
    }
    // A kind outside the three is stored unchanged, also past one byte.
    for (int stored : {7, 256, -1, 2147483647}) {
        WriteBytes(ini, "[AppData Settings]\r\nOpacity=0\r\nHintType=" + std::to_string(stored) + "\r\n");
        TAppDataCore::ForgetProcessStateForTests();
        auto app = Construct();
        EXPECT_EQ(app->Opacity, 0);
        EXPECT_EQ(static_cast<int>(app->HintType()), stored);
    }
}

TEST_F(AppDataCoreTest, LogForwardersReachTheLog)
{
    auto app = Construct();
    TRamLog& log = *app->RamLog;
    app->LogVerb(L"v");
    app->LogHint(L"h");
    app->LogInfo(L"i");
    app->LogImpo(L"m");
    app->LogWarn(L"w");
    app->LogError(L"e");
    app->LogMsg(L"g");
    app->LogBold(L"b");
    app->LogEmptyRow();
    const TLogVerbLvl levels[] = {lvVerbose, lvHints, lvInfos, lvImportant, lvWarnings, lvErrors, lvInfos, lvInfos, lvInfos};
    const wchar_t* texts[] = {L"v", L"h", L"i", L"m", L"w", L"e", L"g", L"b", L""};
    ASSERT_EQ(log.Lines->Count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(log.Lines->getItem(i)->Level, levels[i]);
        EXPECT_EQ(log.Lines->getItem(i)->Msg(), texts[i]);
        EXPECT_EQ(log.Lines->getItem(i)->Bold, i == 7);
    }
    app->LogClear();
    EXPECT_EQ(log.Lines->Count(), 0);

    app->RamLog.reset(); // without a log the forwarders do nothing
    app->LogError(L"lost");
    app->PopUpLogWindow();
    app->SetShowLogOnError(true);
    EXPECT_TRUE(app->ShowLogOnError());
}

// The header reader's reports arrive as error lines of the application log.
TEST_F(AppDataCoreTest, StreamHeaderFailuresAreReported)
{
    auto app = Construct();
    const std::wstring file = temp / L"header.bin";
    auto le32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    struct Case { std::string bytes; std::wstring expected; std::wstring report; };
    const Case cases[] = {
        {std::string("QuSt\x07\0\0\0TRamLog\x05\0", 17), L"TLogLines", L"Signature mismatch: TLogLines"},
        {"QuS", L"TRamLog", L"Cannot read magic number for: TRamLog - Stream read error"},
        {"ABCDxxxx", L"TRamLog", L""},
        {"QuSt" + le32(65) + std::string(65, 'x'), L"TRamLog",
         L"ReadSignature: Signature larger than 64 bytes: 65 bytes|Cannot read file signature: TRamLog"},
        {"QuSt" + le32(30) + "TRamLog", L"TRamLog",
         L"ReadSignature: Signature length > file size!|Cannot read file signature: TRamLog"},
        {"QuSt\x07", L"TRamLog", L"Cannot read stream signature for: TRamLog - Stream read error"},
        {std::string("QuSt\x07\0\0\0TRamLog\x05", 16), L"TRamLog", L"Cannot read stream version for: TRamLog - Stream read error"},
    };
    AppDataCore = nullptr;
    for (const auto& c : cases) { // without the application object nothing is reported
        WriteBytes(file, c.bytes);
        EXPECT_EQ(TQuillStream::CreateRead(file)->ReadHeader(WideToAnsi(c.expected)), 0);
    }
    EXPECT_EQ(app->RamLog->Lines->Count(), 0);

    AppDataCore = app.get();
    for (const auto& c : cases) {
        app->LogClear();
        WriteBytes(file, c.bytes);
        EXPECT_EQ(TQuillStream::CreateRead(file)->ReadHeader(WideToAnsi(c.expected)), 0);
        std::wstring reports;
        for (const auto& m : Messages(*app->RamLog, lvErrors)) reports += (reports.empty() ? L"" : L"|") + m;
        EXPECT_EQ(reports, c.report);
        EXPECT_EQ(app->RamLog->Lines->Count(), c.report.empty() ? 0 : static_cast<int32_t>(Messages(*app->RamLog, lvErrors).size()));
    }

    app.reset();
    EXPECT_EQ(AppDataCore, nullptr); // nothing dangles after the object is gone
}
