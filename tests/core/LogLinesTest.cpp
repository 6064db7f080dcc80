#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.LogLinesM.h"
#include "core/QuillCore.LogLinesS.h"
#include "core/QuillCore.StreamBuff.h"
#include "core/platform/Platform.h"
#include "tests/support/SameLogLine.h"
#include "tests/support/TempFolder.h"

using namespace testsupport;

// The behaviour both stores share runs against each of them.
template <class Store>
class LogLinesTest : public ::testing::Test {
protected:
    Store lines;
    TempFolder temp;
    std::wstring path = (temp / L"lines.bin");

    void Save(TAbstractLogLines& store)
    {
        auto s = TQuillStream::CreateWrite(path);
        store.WriteToStream(*s);
        s->FlushBuffer();
    }
    void Load(TAbstractLogLines& store)
    {
        auto s = TQuillStream::CreateRead(path);
        store.ReadFromStream(*s);
    }
};
using Stores = ::testing::Types<TLogLinesSingleThreaded, TLogLinesMultiThreaded>;
TYPED_TEST_SUITE(LogLinesTest, Stores);

TYPED_TEST(LogLinesTest, EmptyStore)
{
    EXPECT_EQ(this->lines.Count(), 0);
    EXPECT_EQ(this->lines.CountFiltered(lvDebug), 0);
    for (int row : {0, 1, 5}) EXPECT_EQ(this->lines.Row2FilteredRow(row, lvDebug), -1);
    EXPECT_THROW(this->lines.getItem(0), ERangeError);
}

TYPED_TEST(LogLinesTest, FilteringFollowsTheLevelOrder)
{
    for (auto level : {lvDebug, lvInfos, lvErrors, lvInfos}) this->lines.AddNewLine(L"x", level, false);
    EXPECT_EQ(this->lines.CountFiltered(lvDebug), this->lines.Count());
    EXPECT_EQ(this->lines.CountFiltered(lvInfos), 3);
    EXPECT_EQ(this->lines.CountFiltered(lvErrors), 1);
    EXPECT_EQ(this->lines.CountFiltered(lvWarnings), 1);
    const int expected[] = {1, 2, 3, -1};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(this->lines.Row2FilteredRow(row, lvInfos), expected[row]) << row;
    EXPECT_EQ(this->lines.Row2FilteredRow(0, lvErrors), 2);
    EXPECT_THROW(this->lines.getItem(4), ERangeError);
    EXPECT_THROW(this->lines.getItem(-1), ERangeError);
}

TYPED_TEST(LogLinesTest, AddNewLineAppendsANewRecord)
{
    const double before = platform::Now();
    PLogLine line = this->lines.AddNewLine(L"hello", lvWarnings, true);
    const double after = platform::Now();
    ASSERT_EQ(this->lines.Count(), 1);
    EXPECT_EQ(this->lines[0], line);
    EXPECT_EQ(line->Msg(), L"hello");
    EXPECT_EQ(line->Level, lvWarnings);
    EXPECT_TRUE(line->Bold);
    EXPECT_EQ(line->Indent, 0);
    EXPECT_GE(line->Time, before);
    EXPECT_LE(line->Time, after);

    auto own = std::make_shared<RLogLine>();
    EXPECT_EQ(this->lines.Add(own), 1);
    EXPECT_EQ(this->lines.getItem(1), own);
    EXPECT_THROW(this->lines.Add(nullptr), EAssertionFailed);
    EXPECT_EQ(this->lines.Count(), 2);

    this->lines.Clear();
    EXPECT_EQ(this->lines.Count(), 0);
    EXPECT_EQ(line->Msg(), L"hello"); // a record handed out outlives the clear
}

TYPED_TEST(LogLinesTest, StreamRoundTripKeepsEveryField)
{
    const std::wstring messages[] = {L"", L"plain", L"\u00fcber \u4e2d \U0001F600"};
    int n = 0;
    for (int level = 0; level <= 6; ++level) {
        for (bool bold : {false, true}) {
            auto line = std::make_shared<RLogLine>();
            line->SetMsg(messages[n % 3]);
            line->Level = static_cast<TLogVerbLvl>(level);
            line->Bold = bold;
            line->Indent = n - 3;
            line->Time = 45000.0 + n / 7.0;
            this->lines.Add(line);
            ++n;
        }
    }
    this->Save(this->lines);

    TypeParam copy;
    copy.AddNewLine(L"already there", lvInfos, false);
    this->Load(copy);
    ASSERT_EQ(copy.Count(), this->lines.Count() + 1); // appended, not replaced
    EXPECT_EQ(copy[0]->Msg(), L"already there");
    for (int i = 0; i < this->lines.Count(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameLogLine(*this->lines[i], *copy[i + 1]);
    }
}

// Loaded lines keep their messages in shared blocks of text; enough lines and
// text to span several blocks and several pieces of text in one of them, a
// message longer than a piece, empty ones, and characters of every UTF-8 length.
TYPED_TEST(LogLinesTest, LoadedLinesKeepTheirTextAfterTheStoreIsGone)
{
    const std::wstring samples[] = {L"", L"plain ascii", L"\u00fcber \u4e2d\u6587 \U0001F600 end"};
    for (int i = 0; i < 2600; ++i) {
        std::wstring msg = samples[i % 3] + (i % 3 ? L" #" + std::to_wstring(i) : L"");
        if (i % 500 == 7) msg = std::wstring(40000, static_cast<wchar_t>(L'a' + i % 26)) + msg;
        if (i == 1500) msg = std::wstring(70000, L'\u00e9') + L"\U0001F600";
        this->lines.AddNewLine(msg, static_cast<TLogVerbLvl>(i % 7), i % 2 == 0);
    }
    this->Save(this->lines);
    const std::string saved = ReadBytes(this->path);

    const int keptIndices[] = {0, 7, 1023, 1024, 1500, 2599};
    std::vector<PLogLine> kept;
    {
        TypeParam loaded;
        this->Load(loaded);
        ASSERT_EQ(loaded.Count(), this->lines.Count());
        for (int i = 0; i < loaded.Count(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameLogLine(*this->lines[i], *loaded[i]);
        }
        this->Save(loaded);
        EXPECT_EQ(ReadBytes(this->path), saved); // saved again byte for byte
        for (int i : keptIndices) kept.push_back(loaded[i]);
        loaded.Clear();
    }
    for (size_t k = 0; k < kept.size(); ++k) {
        SCOPED_TRACE(keptIndices[k]);
        ExpectSameLogLine(*this->lines[keptIndices[k]], *kept[k]);
    }
}

// Header 19 bytes, count 4, one record of 29 + N bytes, closing block 64.
TEST(LogLinesFormat, LineRecordLayout)
{
    TempFolder temp;
    const std::wstring path = (temp / L"one.bin");
    TLogLinesSingleThreaded lines;
    auto line = std::make_shared<RLogLine>();
    line->SetMsg(L"h\u00e9");
    line->Level = lvErrors;
    line->Indent = -2;
    line->Bold = true;
    line->Time = 1.5;
    lines.Add(line);
    {
        auto s = TQuillStream::CreateWrite(path);
        lines.WriteToStream(*s);
    }
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 19u + 4 + (29 + 3) + 64);
    EXPECT_EQ(bytes.substr(0, 19), std::string("QuSt\x09\0\0\0TLogLines\x05\0", 19));
    EXPECT_EQ(bytes.substr(19, 4), std::string("\x01\0\0\0", 4));
    double time = 1.5;
    const std::string record = std::string("\x03\0\0\0h\xC3\xA9", 7) + std::string("\x06\0\0\0", 4) +
                               std::string("\xFE\xFF\xFF\xFF", 4) + "\x01" +
                               std::string(reinterpret_cast<const char*>(&time), 8) + "<##Quill";
    EXPECT_EQ(bytes.substr(23, 32), record);
    EXPECT_EQ(bytes.substr(55), TQuillStream::ValidationPattern);
}

class LogLinesDamageTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::wstring path = (temp / L"lines.bin");
    std::string saved;

    void SetUp() override
    {
        TLogLinesSingleThreaded lines;
        for (const wchar_t* msg : {L"first", L"second", L"third"}) lines.AddNewLine(msg, lvInfos, false);
        {
            auto s = TQuillStream::CreateWrite(path);
            lines.WriteToStream(*s);
        }
        saved = ReadBytes(path);
    }
    // Loads the bytes into a fresh store; returns the exception's message, or "".
    std::wstring LoadInto(TAbstractLogLines& lines, const std::string& bytes)
    {
        WriteBytes(path, bytes);
        auto s = TQuillStream::CreateRead(path);
        try {
            lines.ReadFromStream(*s);
        }
        catch (const EQuillError& e) {
            return e.Message();
        }
        return L"";
    }
    static std::string WithWord(std::string bytes, size_t at, uint16_t v)
    {
        std::memcpy(bytes.data() + at, &v, 2);
        return bytes;
    }
};

TEST_F(LogLinesDamageTest, OtherVersionsAreRejected)
{
    for (uint16_t version : {4, 6}) {
        TLogLinesMultiThreaded lines;
        EXPECT_EQ(LoadInto(lines, WithWord(saved, 17, version)), L"Unsupported stream version.");
        EXPECT_EQ(lines.Count(), 0);
    }
}

TEST_F(LogLinesDamageTest, AForeignHeaderReadsNothing)
{
    std::string foreign = saved;
    foreign[8] = 'X';
    TLogLinesSingleThreaded lines;
    EXPECT_EQ(LoadInto(lines, foreign), L"");
    EXPECT_EQ(lines.Count(), 0);
}

TEST_F(LogLinesDamageTest, AChangedCheckByteStopsAtThatLine)
{
    // The second record's check bytes: header 19, count 4, records of 29 + 5 and 29 + 6 bytes.
    const size_t secondCheck = 19 + 4 + 34 + 4 + 6 + 4 + 4 + 1 + 8;
    ASSERT_EQ(saved.substr(secondCheck, 8), "<##Quill");
    for (size_t i = 0; i < 8; ++i) {
        std::string damaged = saved;
        damaged[secondCheck + i] ^= 0x20;
        for (bool multi : {false, true}) {
            std::unique_ptr<TAbstractLogLines> lines;
            if (multi) lines = std::make_unique<TLogLinesMultiThreaded>();
            else lines = std::make_unique<TLogLinesSingleThreaded>();
            EXPECT_EQ(LoadInto(*lines, damaged), L"Invalid checkpoint!!");
            ASSERT_EQ(lines->Count(), 1);
            EXPECT_EQ(lines->getItem(0)->Msg(), L"first");
        }
    }
}

TEST_F(LogLinesDamageTest, HostileCountsAndLengthsFailWithoutHugeAllocations)
{
    struct Case { std::string bytes; std::wstring message; };
    auto withInt = [&](size_t at, uint32_t v) {
        std::string b = saved;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const Case cases[] = {
        {withInt(19, 0x7FFFFFFF), L"Read beyond stream!"},
        {withInt(19, 0xFFFFFFFF), L"Range check error"},
        {withInt(23, 0xFFFFFF00), L"String too large. Trying to read: 4294967040 bytes"},
        {saved.substr(0, saved.size() - 70), L"Read beyond stream!"},
        {saved.substr(0, saved.size() - 10), L"Read beyond stream!"},
        {saved.substr(0, 30), L"Read beyond stream!"},
    };
    for (const auto& c : cases) {
        TLogLinesSingleThreaded lines;
        EXPECT_EQ(LoadInto(lines, c.bytes), c.message);
    }
}

TEST(LogTypes, VerbosityTexts)
{
    const wchar_t* texts[] = {L"Debug", L"Verbose", L"Hints", L"Info", L"Important", L"Warnings", L"Errors"};
    for (int level = 0; level <= 6; ++level)
        EXPECT_EQ(Verbosity2String(static_cast<TLogVerbLvl>(level)), texts[level]);
    try {
        Verbosity2String(static_cast<TLogVerbLvl>(7));
        FAIL();
    }
    catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"Invalid verbosity");
    }
}
