#include <gtest/gtest.h>

#include <filesystem>

#include "core/QuillCore.INIFile.h"
#include "core/QuillCore.IO.h"
#include "core/QuillCore.h"
#include "tests/support/TempFolder.h"

using namespace std::string_literals;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

struct IniFixture : ::testing::Test {
    TempFolder temp;
    std::wstring file = temp / L"Settings.ini";
};

using IniEngine = IniFixture;
using IniFileEx = IniFixture;

} // namespace

TEST_F(IniEngine, WritesUpdateInPlaceAppendToTheirSectionAndCreateTheFile)
{
    TIniFile ini(file);
    EXPECT_FALSE(std::filesystem::exists(testsupport::FsPath(file))); // created by the first write
    ini.WriteString(L"One", L"a", L"1");
    ini.WriteString(L"Two", L"b", L"2");
    ini.WriteString(L"one", L"C", L"3");   // appended to its section, before the blank line
    ini.WriteString(L"ONE", L"A", L"new"); // in place, keeping the key's spelling
    EXPECT_EQ(ReadBytes(file), "[One]\r\na=new\r\nC=3\r\n\r\n[Two]\r\nb=2\r\n");
}

TEST_F(IniEngine, KeepsLinesItDoesNotUnderstand)
{
    WriteBytes(file, "; comment\n[S]\nnot a pair\n  k = v  \n[broken\n# note\n");
    TIniFile ini(file);
    ini.WriteString(L"S", L"k", L"w");
    ini.WriteString(L"S", L"new", L"x");
    EXPECT_EQ(ReadBytes(file), "; comment\r\n[S]\r\nnot a pair\r\nk=w\r\n[broken\r\n# note\r\nnew=x\r\n");
}

TEST_F(IniEngine, TextRoundTripsExactly)
{
    TIniFile ini(file);
    const std::wstring values[] = {
        L"  leading blanks", L"trailing blanks  ", L"\"double\"", L"'single'", L"\"",  L"'a\"",
        L"\"\"",             L"  \"both\"  ",      L"a=b=c",      L"\u4e2d\u6587 \u20ac", L"",
        L"\tTab",            L"[not a section]",   L"; not a comment", L"\U0001F600",
    };
    for (const auto& value : values) {
        ini.WriteString(L"S", L"key", value);
        EXPECT_EQ(ini.ReadString(L"S", L"key", L"<default>"), value);
    }
    EXPECT_EQ(ReadBytes(file).substr(0, 3), "\xEF\xBB\xBF"); // UTF-8 with a byte order mark
    ini.WriteString(L"\u00c4rger", L"\u00fcber", L"x");
    EXPECT_EQ(ini.ReadString(L"\u00e4RGER", L"\u00dcBER", L""), L"x"); // case folded beyond ASCII
}

TEST_F(IniEngine, ReadsHonourTheByteOrderMark)
{
    struct Case { std::string bytes; std::wstring value; };
    const Case cases[] = {
        {"\xEF\xBB\xBF[S]\r\nk=\xC3\xA9t\xC3\xA9\r\n", L"\u00e9t\u00e9"},
        {"\xFF\xFE[\0S\0]\0\n\0k\0=\0\xAC\x20"s, L"\u20ac"},
        {"[S]\r\nk=caf\xE9\r\n", L"caf\u00e9"}, // not UTF-8: the ANSI code page
    };
    for (const auto& c : cases) {
        WriteBytes(file, c.bytes);
        TIniFile ini(file);
        EXPECT_EQ(ini.ReadString(L"S", L"k", L""), c.value);
        ini.WriteString(L"S", L"other", L"1"); // rewritten as UTF-8, keeping the text
        EXPECT_EQ(ini.ReadString(L"S", L"k", L""), c.value);
    }
}

TEST_F(IniEngine, LineBreaksAndBrokenKeysAreRefusedAndNothingIsWritten)
{
    TIniFile ini(file);
    ini.WriteString(L"S", L"k", L"v");
    const std::string before = ReadBytes(file);
    struct Case { const wchar_t* section; const wchar_t* key; const wchar_t* value; };
    const Case cases[] = {
        {L"S", L"k", L"two\r\nlines"}, {L"S", L"k", L"lf\n"}, {L"S", L"k", L"\rcr"},
        {L"S\n", L"k", L"v"},          {L"S", L"k\r", L"v"},  {L"S", L"a=b", L"v"},
        {L"S", L"[k]", L"v"},
    };
    for (const auto& c : cases) {
        try {
            ini.WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << "no exception for " << c.key << L"=" << c.value;
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message().rfind(L"Unable to write to " + file, 0), 0u) << e.Message();
        }
        EXPECT_EQ(ReadBytes(file), before);
    }
}

TEST_F(IniEngine, FailedWriteLeavesThePreviousFileIntact)
{
    // The new text cannot be written: the file's name is so long that no
    // temporary name fits beside it.
    const std::wstring longFile = temp / (std::wstring(240, L'n') + L".ini");
    WriteBytes(longFile, "[S]\r\nk=old\r\n");
    TIniFile ini(longFile);
    const std::string before = ReadBytes(longFile);
    try {
        ini.WriteString(L"S", L"k", L"new");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), L"Unable to write to " + longFile);
    }
    EXPECT_EQ(ReadBytes(longFile), before);
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"old");
    EXPECT_EQ(platform::ListFolder(temp.Path()).size(), 1u); // no litter
}

TEST_F(IniEngine, AReadSeesWhatAnotherWriterChangedSinceTheLastRead)
{
    TIniFile ini(file), other(file);
    ini.WriteString(L"S", L"k", L"1");
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"1");
    other.WriteString(L"S", L"k", L"2"); // same size, at once
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"2");
    WriteBytes(file, "[S]\r\nk=3\r\n"); // rewritten in place by a program of its own
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"3");
    std::filesystem::remove(testsupport::FsPath(file));
    EXPECT_EQ(ini.ReadString(L"S", L"k", L"gone"), L"gone");
}

TEST_F(IniEngine, AWriteBracketWritesOnceAndKeepsOtherWritersChanges)
{
    TIniFile ini(file), other(file);
    ini.WriteString(L"S", L"a", L"0");
    ini.BeginUpdate();
    ini.WriteString(L"S", L"a", L"1");
    ini.BeginUpdate(); // nested: the outer end writes
    ini.WriteString(L"S", L"b", L"2");
    ini.EndUpdate();
    EXPECT_EQ(ini.ReadString(L"S", L"b", L""), L"2"); // seen by reads at once
    EXPECT_EQ(ReadBytes(file), "[S]\r\na=0\r\n");  // not in the file yet
    other.WriteString(L"T", L"c", L"3");               // another writer meanwhile
    EXPECT_EQ(ini.ReadString(L"T", L"c", L""), L"3");
    ini.EndUpdate();
    EXPECT_EQ(ReadBytes(file), "[S]\r\na=1\r\nb=2\r\n\r\n[T]\r\nc=3\r\n");
    ini.EndUpdate(); // one too many: nothing happens
    ini.WriteString(L"S", L"a", L"4"); // outside a bracket: at once
    EXPECT_EQ(other.ReadString(L"S", L"a", L""), L"4");
}

// Inside a read bracket every read comes from the version of the file its first
// read saw; a write inside it starts from the file as it is now, so the other
// writer's change stays; after the bracket, reads see the file again.
TEST_F(IniEngine, AReadBracketReadsOneVersionAndItsWritesKeepOtherWritersChanges)
{
    TIniFile ini(file), other(file);
    other.WriteString(L"S", L"a", L"1");
    {
        const TIniReadBracket outer(ini);
        const TIniReadBracket inner(ini); // nested: the outer one decides
        EXPECT_EQ(ini.ReadString(L"S", L"a", L""), L"1");
        other.WriteString(L"S", L"b", L"2");
        EXPECT_EQ(ini.ReadString(L"S", L"b", L"none"), L"none"); // the first read's version
        ini.WriteString(L"S", L"c", L"3");
        EXPECT_EQ(ReadBytes(file), "[S]\r\na=1\r\nb=2\r\nc=3\r\n");
        EXPECT_EQ(ini.ReadString(L"S", L"b", L""), L"2"); // the write's version from now on
    }
    WriteBytes(file, "[S]\r\na=4\r\n");
    EXPECT_EQ(ini.ReadString(L"S", L"a", L""), L"4");
    // A new bracket starts from the file as it is then.
    const TIniReadBracket again(ini);
    WriteBytes(file, "[S]\r\na=5\r\n");
    EXPECT_EQ(ini.ReadString(L"S", L"a", L""), L"5");
}

TEST_F(IniEngine, AWriteBracketThatCannotWriteRaisesAndForgetsItsEdits)
{
    TIniFile ini(file);
    ini.WriteString(L"S", L"k", L"old");
    ini.BeginUpdate();
    ini.WriteString(L"S", L"k", L"new");
    // The folder is away while the bracket ends: nothing can be written there.
    const std::wstring folder = temp.Path().substr(0, temp.Path().size() - 1);
    std::filesystem::rename(testsupport::FsPath(folder), testsupport::FsPath(folder + L" away"));
    EXPECT_THROW(ini.EndUpdate(), EIniFileException);
    std::filesystem::rename(testsupport::FsPath(folder + L" away"), testsupport::FsPath(folder));
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"old"); // what the file holds
    ini.WriteString(L"S", L"k", L"again");
    EXPECT_EQ(ReadBytes(file), "[S]\r\nk=again\r\n");
}

TEST_F(IniEngine, WriteIntoAMissingFolderRaises)
{
    TIniFile ini(temp / L"missing\\Settings.ini");
    EXPECT_THROW(ini.WriteString(L"S", L"k", L"v"), EIniFileException);
    EXPECT_EQ(ini.ReadString(L"S", L"k", L"default"), L"default");
}

TEST_F(IniEngine, TypedReads)
{
    WriteBytes(file, "[N]\nhex=0x1F\nHEX=0X1f\nneg=-12\nplus=+7\nmixed=12abc\nempty=\nbig=99999999999\n"
                     "color=0xFF000005\nspace=\" 12\"\nbool0=0\nbool5=5\nboolx=yes\nf=2.5\nfe=1e3\nfbad=1.5x\n");
    TIniFile ini(file);
    struct Case { const wchar_t* key; int expected; };
    const Case ints[] = {
        {L"hex", 31}, {L"neg", -12}, {L"plus", 7}, {L"mixed", -1}, {L"empty", -1},
        {L"big", -1}, {L"color", static_cast<int>(0xFF000005u)}, {L"space", -1}, {L"missing", -1},
    };
    for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger(L"N", c.key, -1), c.expected) << c.key;
    EXPECT_FALSE(ini.ReadBool(L"N", L"bool0", true));
    EXPECT_TRUE(ini.ReadBool(L"N", L"bool5", false));
    EXPECT_TRUE(ini.ReadBool(L"N", L"boolx", true));
    EXPECT_FALSE(ini.ReadBool(L"N", L"boolx", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(L"N", L"fe", 0), 1000.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(L"N", L"fbad", -1), -1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(L"N", L"missing", 4.5), 4.5);
}

TEST_F(IniEngine, TypedWritesReadBack)
{
    TIniFile ini(file);
    ini.WriteBool(L"T", L"yes", true);
    ini.WriteBool(L"T", L"no", false);
    ini.WriteInteger(L"T", L"min", INT32_MIN);
    EXPECT_EQ(ini.ReadString(L"T", L"yes", L""), L"1");
    EXPECT_EQ(ini.ReadString(L"T", L"no", L""), L"0");
    EXPECT_EQ(ini.ReadInteger(L"T", L"min", 0), INT32_MIN);
    for (double value : {0.1, -2.5, 1e20, 123456789.125, 1.0 / 3.0}) {
        ini.WriteFloat(L"T", L"f", value);
        EXPECT_EQ(ini.ReadFloat(L"T", L"f", 0), value);
    }
    const double date = EncodeDate(2024, 2, 29);
    ini.WriteDate(L"T", L"d", date + 0.75); // only the date part is stored
    EXPECT_EQ(ini.ReadDate(L"T", L"d", 0), date);
    EXPECT_EQ(ini.ReadString(L"T", L"d", L""), DateToStr(date));
    ini.WriteString(L"T", L"bad", L"31/31/2024");
    EXPECT_EQ(ini.ReadDate(L"T", L"bad", -1), -1);
}

TEST_F(IniEngine, ReadsAreCutTo2047Characters)
{
    TIniFile ini(file);
    std::wstring value(3000, L'x');
    value[2046] = L'y';
    ini.WriteString(L"S", L"long", value);
    EXPECT_EQ(ini.ReadString(L"S", L"long", L""), value.substr(0, 2047));
    ini.WriteString(L"S", L"quoted", L" " + value.substr(0, 2046)); // stored in quotes
    EXPECT_EQ(ini.ReadString(L"S", L"quoted", L""), L" " + value.substr(0, 2046));
}

TEST_F(IniEngine, ListingsExistenceAndDeletion)
{
    WriteBytes(file, "top=1\n[A]\nx=1\n;c=2\nnoequals\nX=dup\ny=\n[ B ]\n[a]\nz=1\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"A", L"B", L"a"}));
    EXPECT_EQ(ini.ReadSection(L"a"), (std::vector<std::wstring>{L"x", L"X", L"y"}));
    EXPECT_TRUE(ini.ValueExists(L"A", L"y")); // an empty value exists
    EXPECT_FALSE(ini.ValueExists(L"A", L"noequals"));
    EXPECT_FALSE(ini.ValueExists(L"A", L"z")); // only the first section of a name counts
    EXPECT_TRUE(ini.SectionExists(L"b"));
    EXPECT_TRUE(ini.ValueExists(L"", L"top"));

    ini.DeleteKey(L"A", L"x");
    EXPECT_EQ(ini.ReadString(L"A", L"x", L""), L"dup");
    ini.EraseSection(L"A");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"B", L"a"}));
    EXPECT_EQ(ini.ReadString(L"a", L"z", L""), L"1");
    EXPECT_EQ(ReadBytes(file), "top=1\r\n[ B ]\r\n[a]\r\nz=1\r\n");
}

TEST_F(IniEngine, MemIniFileWritesOnlyOnUpdateFile)
{
    WriteBytes(file, "[Lang]\r\nHello=Hallo\r\n");
    TMemIniFile ini(file);
    WriteBytes(file, "[Lang]\r\nHello=changed on disk\r\n");
    EXPECT_EQ(ini.ReadString(L"lang", L"hello", L""), L"Hallo"); // loaded on creation
    ini.WriteString(L"Lang", L"Bye", L" Tsch\u00fcss ");
    ini.DeleteKey(L"Lang", L"Hello");
    EXPECT_EQ(ReadBytes(file), "[Lang]\r\nHello=changed on disk\r\n");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[Lang]\r\nBye=\" Tsch\xC3\xBCss \"\r\n");
    EXPECT_EQ(TIniFile(file).ReadString(L"Lang", L"Bye", L""), L" Tsch\u00fcss ");
}

TEST_F(IniFileEx, CreatesTheFolderChainAndTheFileOnFirstWrite)
{
    const std::wstring nested = temp / L"a\\b\\Settings.ini";
    TIniFileEx ini(L"Main", nested);
    EXPECT_TRUE(FolderExists(temp / L"a\\b"));
    EXPECT_FALSE(std::filesystem::exists(testsupport::FsPath(nested)));
    ini.Write(L"Name", L"value");
    EXPECT_EQ(ReadBytes(nested), "[Main]\r\nName=value\r\n");
}

TEST_F(IniFileEx, BareOrInvalidFileNamesFail)
{
    EXPECT_THROW(TIniFileEx(L"S", L"Settings.ini"), EInOutError);
    EXPECT_THROW(TIniFileEx(L"S", temp / L"a<b\\x.ini"), EInOutError);
    testsupport::WriteBytes(temp / L"file", "x"); // a file where the folder should be
    EXPECT_THROW(TIniFileEx(L"S", temp / L"file\\x.ini"), EInOutError);
}

TEST_F(IniFileEx, TypedReadAndWriteInTheDefaultSection)
{
    TIniFileEx ini(L"Main", file);
    EXPECT_FALSE(ini.ValueExists(L"Text"));
    ini.Write(L"Text", L"  padded");
    ini.Write(L"Int", 42);
    ini.Write(L"Bool", true);
    ini.Write(L"Float", 2.25);
    ini.Write(L"Empty", L"");
    EXPECT_TRUE(ini.ValueExists(L"Empty"));
    EXPECT_EQ(ini.Read(L"Text", L""), L"  padded");
    EXPECT_EQ(ini.Read(L"Int", 0), 42);
    EXPECT_EQ(ini.Read(L"Bool", false), true);
    EXPECT_EQ(ini.Read(L"Float", 0.0), 2.25);
    EXPECT_EQ(ini.Read(L"Missing", L"dflt"), L"dflt");
    EXPECT_EQ(ini.ReadString(L"main", L"Int", L""), L"42"); // the inherited operations see the same
    const double today = EncodeDate(2026, 12, 15);
    ini.WriteDate(L"Date", today);
    EXPECT_EQ(ini.ReadDate(L"Date", 0.0), today);
}

TEST_F(IniFileEx, FontsRoundTripAndDefault)
{
    TIniFileEx ini(L"Fonts", file);
    EXPECT_EQ(ini.ReadFont(L"Log"), (FontStruct{L"Arial", 8, {}, 0}));
    const FontStruct font{L"Segoe UI", 11, {fsBold, fsStrikeOut}, -16777211};
    ini.WriteFont(L"Log", font);
    EXPECT_EQ(ini.ReadFont(L"Log"), font);
    EXPECT_TRUE(ini.ValueExists(L"Log"));
    EXPECT_EQ(ReadBytes(file), "[Fonts]\r\nLog=\r\nLogName=Segoe UI\r\nLogColor=-16777211\r\nLogSize=11\r\nLogStyle=9\r\n");
}

#ifdef _WIN32
#include <windows.h>

// The rename over the settings file is refused while another handle holds the
// file without sharing it for deletion.
TEST_F(IniEngine, RefusedReplaceLeavesThePreviousFileIntact)
{
    TIniFile ini(file);
    ini.WriteString(L"S", L"k", L"old");
    const std::string before = ReadBytes(file);
    HANDLE holder = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    try {
        ini.WriteString(L"S", L"k", L"new");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), L"Unable to write to " + file);
    }
    CloseHandle(holder);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(testsupport::FsPath(file + L".tmp"))); // no litter
    ini.WriteString(L"S", L"k", L"new"); // and the next write goes through
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"new");
}

// Regional formats are the user's: changed here through the system's own setting.
class RegionalFormat {
public:
    RegionalFormat(const wchar_t* decimal, const wchar_t* shortDate)
    {
        Save(LOCALE_SDECIMAL, FDecimal, decimal);
        Save(LOCALE_SSHORTDATE, FShortDate, shortDate);
    }
    ~RegionalFormat()
    {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, FDecimal);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, FShortDate);
    }

private:
    static void Save(LCTYPE type, wchar_t (&saved)[80], const wchar_t* value)
    {
        GetLocaleInfoW(LOCALE_USER_DEFAULT, type, saved, 80);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, type, value);
    }
    wchar_t FDecimal[80] = {};
    wchar_t FShortDate[80] = {};
};

TEST_F(IniEngine, FloatsAndDatesFollowTheRegionalFormat)
{
    TIniFile ini(file);
    const double date = EncodeDate(2026, 3, 7);
    {
        RegionalFormat german(L",", L"dd.MM.yyyy");
        ini.WriteFloat(L"R", L"f", 2.5);
        ini.WriteDate(L"R", L"d", date);
        EXPECT_EQ(ini.ReadString(L"R", L"f", L""), L"2,5");
        EXPECT_EQ(ini.ReadString(L"R", L"d", L""), L"07.03.2026");
        EXPECT_EQ(ini.ReadFloat(L"R", L"f", 0), 2.5);
        EXPECT_EQ(ini.ReadDate(L"R", L"d", 0), date);
    }
    {
        RegionalFormat us(L".", L"M/d/yyyy");
        EXPECT_EQ(ini.ReadFloat(L"R", L"f", -1), -1); // "2,5" is not a number here
        EXPECT_EQ(ini.ReadDate(L"R", L"d", -1), -1);
        ini.WriteDate(L"R", L"d", date);
        EXPECT_EQ(ini.ReadString(L"R", L"d", L""), L"3/7/2026");
        EXPECT_EQ(ini.ReadDate(L"R", L"d", 0), date);
    }
}
#endif
