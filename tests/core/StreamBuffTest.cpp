#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.StreamBuff.h"
#include "tests/support/TempFolder.h"

using namespace testsupport;

namespace {

std::string Le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

class QuillStreamTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::wstring path = (temp / L"data.bin");

    // Writes with a fresh stream, closing it so the bytes reach the file.
    template <class F>
    void Write(F body)
    {
        auto s = TQuillStream::CreateWrite(path);
        body(*s);
    }
    std::unique_ptr<TQuillStream> OpenRead() { return TQuillStream::CreateRead(path); }
};

template <class E, class F>
std::wstring MessageOfThrow(F body)
{
    try {
        body();
    }
    catch (const E& e) {
        return e.Message();
    }
    return L"<no exception>";
}

} // namespace

TEST_F(QuillStreamTest, HeaderHasTheExactLayoutAndReadsBack)
{
    Write([](TQuillStream& s) { s.WriteHeader("TRamLog", 5); });
    EXPECT_EQ(ReadBytes(path), std::string("QuSt\x07\0\0\0TRamLog\x05\0", 17));

    EXPECT_EQ(OpenRead()->ReadHeader("TRamLog"), 5);
    EXPECT_TRUE(OpenRead()->ReadHeader("TRamLog", 5));
    EXPECT_FALSE(OpenRead()->ReadHeader("TRamLog", 4));
    EXPECT_EQ(OpenRead()->ReadHeader("TLogLines"), 0);
    EXPECT_EQ(OpenRead()->ReadHeader("TRAMLOG"), 0); // case-sensitive
}

TEST_F(QuillStreamTest, UnusableHeadersReadAsVersionZero)
{
    const std::string cases[] = {
        std::string("QuS", 3),                          // shorter than the magic tag
        "ABCD" + Le32(7) + "TRamLog",                   // another magic tag
        "QuSt" + Le32(65) + std::string(65, 'x'),       // signature longer than 64
        "QuSt" + Le32(20) + "TRamLog",                  // signature longer than the file
        "QuSt" + Le32(0) + "\x05",                      // empty signature
        std::string("QuSt\x07\0\0\0TRamLog\x05", 16),   // version cut off
        std::string("QuSt\x07\0", 6),                   // length cut off
    };
    for (const auto& bytes : cases) {
        WriteBytes(path, bytes);
        EXPECT_EQ(OpenRead()->ReadHeader("TRamLog"), 0) << bytes;
    }
}

TEST_F(QuillStreamTest, SignatureLimitIs64Bytes)
{
    const std::string longest(64, 'S');
    Write([&](TQuillStream& s) { s.WriteHeader(longest, 3); });
    EXPECT_EQ(OpenRead()->ReadHeader(longest), 3);

    auto s = TQuillStream::CreateWrite(path);
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { s->WriteHeader(longest + "S", 1); }),
              L"The Signature cannot be larger the 64 chars!");
    EXPECT_EQ(s->Size(), 0); // nothing written
}

TEST_F(QuillStreamTest, HeaderPreconditions)
{
    Write([](TQuillStream& s) { s.WriteHeader("X", 1); });
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { OpenRead()->ReadHeader("X", 0); }),
              L"TQuillStream - Version must be > 0!");
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { OpenRead()->ReadHeader(""); }),
              L"TQuillStream - No signature provided!");
}

TEST_F(QuillStreamTest, ValidationBlocks)
{
    Write([](TQuillStream& s) {
        s.WritePaddingValidation(8);
        s.WritePaddingValidation(70);
        s.WritePadding0(3);
        s.WritePadding0(-1);
    });
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 8u + 70u + 3u);
    EXPECT_EQ(bytes.substr(0, 8), "<##Quill");
    EXPECT_EQ(bytes.substr(8, 64), TQuillStream::ValidationPattern);
    EXPECT_EQ(bytes.substr(72), std::string(9, '\0'));
    EXPECT_EQ(TQuillStream::ValidationPattern.size(), 64u);

    // Bytes past the 64th are not compared; any of the first are.
    std::string altered = bytes;
    altered[72] = 'z';
    WriteBytes(path, altered);
    {
        auto s = OpenRead();
        s->ReadPaddingValidation(8);
        EXPECT_NO_THROW(s->ReadPaddingValidation(70));
        s->ReadPadding0(3);
        EXPECT_EQ(s->Position(), s->Size());
        EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { s->ReadPaddingValidation(1); }), L"Read beyond stream!");
        EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { s->ReadPadding0(1); }), L"Read beyond stream!");
    }
    altered[3] = 'q';
    WriteBytes(path, altered);
    EXPECT_EQ(MessageOfThrow<EInOutError>([&] { OpenRead()->ReadPaddingValidation(8); }), L"Invalid checkpoint!!");
}

TEST_F(QuillStreamTest, FixedSizeFieldsRoundTrip)
{
    Write([](TQuillStream& s) {
        s.WriteBoolean(true);
        s.WriteByte(200);
        s.WriteShortInt(-100);
        s.WriteSmallInt(-30000);
        s.WriteWord(65000);
        s.WriteCardinal(4000000000u);
        s.WriteInteger(-2000000000);
        s.WriteInt64(-9000000000000000000LL);
        s.WriteUInt64(18000000000000000000ULL);
        s.WriteSingle(1.5f);
        s.WriteDouble(-2.25);
        s.WriteDate(45000.75);
        s.WriteRect({1, -2, 3, -4});
        s.WriteRectF({0.5f, 1.5f, 2.5f, 3.5f});
        s.WriteEnter();
        s.WriteByte(13);
        s.WriteByte(13);
    });
    EXPECT_EQ(ReadBytes(path).size(), 1u + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8 + 8 + 16 + 16 + 2 + 2);
    auto s = OpenRead();
    EXPECT_TRUE(s->ReadBoolean());
    EXPECT_EQ(s->ReadByte(), 200);
    EXPECT_EQ(s->ReadShortInt(), -100);
    EXPECT_EQ(s->ReadSmallInt(), -30000);
    EXPECT_EQ(s->ReadWord(), 65000);
    EXPECT_EQ(s->ReadCardinal(), 4000000000u);
    EXPECT_EQ(s->ReadInteger(), -2000000000);
    EXPECT_EQ(s->ReadInt64(), -9000000000000000000LL);
    EXPECT_EQ(s->ReadUInt64(), 18000000000000000000ULL);
    EXPECT_EQ(s->ReadSingle(), 1.5f);
    EXPECT_EQ(s->ReadDouble(), -2.25);
    EXPECT_EQ(s->ReadDate(), 45000.75);
    EXPECT_EQ(s->ReadRect(), (TRect{1, -2, 3, -4}));
    EXPECT_EQ(s->ReadRectF(), (TRectF{0.5f, 1.5f, 2.5f, 3.5f}));
    EXPECT_TRUE(s->ReadEnter());
    EXPECT_FALSE(s->ReadEnter());
    EXPECT_EQ(MessageOfThrow<EInOutError>([&] { s->ReadByte(); }), L"Stream read error");
}

TEST_F(QuillStreamTest, ReversedReadsAreBigEndian)
{
    WriteBytes(path, std::string("\0\0\x01\0\xFF\xFF\xFF\xFE\x01\x02", 10));
    auto s = OpenRead();
    EXPECT_EQ(s->RevReadCardinal(), 256u);
    EXPECT_EQ(s->RevReadInteger(), -2);
    EXPECT_EQ(s->RevReadWord(), 0x0102);
    s->SetPosition(0);
    EXPECT_EQ(s->ReadCardinal(), 65536u);
}

TEST_F(QuillStreamTest, StringsRoundTrip)
{
    const std::wstring wide = L"Gr\u00fc\u00dfe \u4e2d\u6587 \U0001F600";
    const std::vector<std::wstring> list = {L"one", L"", L"th\u00e9"};
    Write([&](TQuillStream& s) {
        s.WriteString(L"");
        s.WriteString(wide);
        s.WriteStringA(std::string("raw\xE9", 4));
        s.WriteStrings(&list);
        s.WriteCheckPoint("B");
        s.WriteChars(std::string("ab"));
        s.WriteChars(std::wstring(L"\u00e9"));
        s.PushBytesCnt({1, 2, 3});
        s.PushBytes({9});
    });
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));

    auto s = OpenRead();
    EXPECT_EQ(s->ReadString(), L"");
    EXPECT_EQ(s->ReadString(), wide);
    EXPECT_EQ(s->ReadStringA(), std::string("raw\xE9", 4));
    EXPECT_EQ(s->ReadStrings(), list);
    const int64_t checkpoint = s->Position();
    EXPECT_TRUE(s->ReadCheckPoint("B"));
    s->SetPosition(checkpoint);
    EXPECT_EQ(MessageOfThrow<EInOutError>([&] { s->ReadCheckPointE("A"); }), L"Checkpoint failure! \r\nA");
    EXPECT_EQ(s->ReadCharsA(2), "ab");
    EXPECT_EQ(s->ReadChars(2), L"\u00e9");
    EXPECT_EQ(s->ReadByteChunk(), (TBytes{1, 2, 3}));
    EXPECT_EQ(s->TryReadStringA(50), "\x09");
    EXPECT_EQ(s->ReadStringACnt(0), "");
    EXPECT_EQ(s->ReadStringCnt(0), L"");

    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { s->WriteStrings(nullptr); }),
              L"TQuillStream.WriteStrings: TSL is nil");
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { s->ReadStrings(nullptr); }),
              L"TQuillStream.ReadStrings: TSL is nil");
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { s->PushBytes({}); }), L"Buffer is zero!!");
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { s->PushBytesCnt({}); }), L"Buffer is zero!");
}

TEST_F(QuillStreamTest, StringListsSplitOnEveryKindOfLineBreak)
{
    Write([](TQuillStream& s) { s.WriteString(L"a\r\nb\rc\nd\r\n"); });
    EXPECT_EQ(OpenRead()->ReadStrings(), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
}

TEST_F(QuillStreamTest, CorruptLengthsFailBeforeAllocating)
{
    WriteBytes(path, Le32(0xFFFFFFF0u) + "abc");
    EXPECT_EQ(MessageOfThrow<EInOutError>([&] { OpenRead()->ReadString(); }),
              L"String too large. Trying to read: 4294967280 bytes");
    EXPECT_EQ(MessageOfThrow<EInOutError>([&] { OpenRead()->ReadStringA(); }),
              L"String too large. Trying to read: 4294967280 bytes");
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { OpenRead()->ReadByteChunk(); }), L"Read beyond stream!");
    {
        auto s = OpenRead();
        s->SetPosition(4);
        EXPECT_EQ(MessageOfThrow<EInOutError>([&] { s->ReadCharsA(4); }), L"String too large. Trying to read: 4 bytes");
        EXPECT_EQ(MessageOfThrow<EInOutError>([&] { s->ReadStringCnt(4); }), L"String too large. Trying to read: 4 bytes");
        EXPECT_EQ(MessageOfThrow<EInOutError>([&] { s->ReadStringACnt(4); }), L"String too large. Trying to read: 4 bytes");
        EXPECT_EQ(s->Position(), 4); // nothing consumed
        EXPECT_EQ(MessageOfThrow<EInOutError>([&] { s->ReadChars(4); }), L"Stream read error");
    }

    // Counted arrays: a count beyond the file is an error, a negative one a range error.
    TIntegerArray ints = {7};
    WriteBytes(path, Le32(0x7FFFFFFF) + "abcd");
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { OpenRead()->ReadIntegers(ints); }), L"Read beyond stream!");
    EXPECT_EQ(ints, TIntegerArray{7});
    WriteBytes(path, Le32(0xFFFFFFFF));
    EXPECT_THROW(OpenRead()->ReadIntegers(ints), ERangeError);
    TDoubleArray doubles;
    WriteBytes(path, Le32(2) + std::string(15, '\0'));
    EXPECT_EQ(MessageOfThrow<EAssertionFailed>([&] { OpenRead()->ReadDoubles(doubles); }), L"Read beyond stream!");
}

TEST_F(QuillStreamTest, CountedArraysRoundTrip)
{
    const TIntegerArray ints = {1, -2, 2147483647};
    const TDoubleArray doubles = {0.5, -1e300};
    Write([&](TQuillStream& s) {
        s.WriteIntegers(ints);
        s.WriteIntegers({});
        s.WriteDoubles(doubles);
    });
    EXPECT_EQ(ReadBytes(path).size(), 4u + 12 + 4 + 4 + 16);
    TIntegerArray readInts = {5}, empty = {5};
    TDoubleArray readDoubles;
    auto s = OpenRead();
    s->ReadIntegers(readInts);
    s->ReadIntegers(empty);
    s->ReadDoubles(readDoubles);
    EXPECT_EQ(readInts, ints);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(readDoubles, doubles);
}

TEST_F(QuillStreamTest, WholeFileReads)
{
    Write([](TQuillStream&) {});
    EXPECT_EQ(MessageOfThrow<EInOutError>([&] { OpenRead()->AsString(); }), L"TQuillStream is empty!");
    EXPECT_TRUE(OpenRead()->AsBytes().empty());

    WriteBytes(path, "xyz");
    auto s = OpenRead();
    s->ReadByte();
    EXPECT_EQ(s->AsString(), "xyz");
    EXPECT_EQ(s->AsBytes(), (TBytes{'x', 'y', 'z'}));
}

// Pieces of random sizes, some larger than either buffer, written and read back
// across many buffer boundaries, with seeks in between.
TEST_F(QuillStreamTest, BufferingKeepsEveryByte)
{
    std::mt19937 random(42);
    std::string expected;
    {
        auto s = TQuillStream::CreateWrite(path);
        while (expected.size() < 3 * TQuillStream::ReadBufferSize) {
            const size_t n = random() % 5 == 0 ? random() % (2 * TQuillStream::ReadBufferSize) : random() % 100;
            std::string piece(n, '\0');
            for (auto& c : piece) c = static_cast<char>(random());
            s->WriteBuffer(piece.data(), piece.size());
            expected += piece;
            EXPECT_EQ(s->Position(), static_cast<int64_t>(expected.size()));
            EXPECT_EQ(s->Size(), static_cast<int64_t>(expected.size()));
        }
        // Overwrite inside the file, then go on at the end.
        s->SetPosition(10);
        s->WriteCardinal(0x01020304);
        expected.replace(10, 4, Le32(0x01020304));
        s->SetPosition(s->Size());
        s->WriteByte(7);
        expected += '\x07';
        s->FlushBuffer();
    }
    ASSERT_EQ(ReadBytes(path), expected);

    auto s = TQuillStream::CreateRead(path);
    EXPECT_EQ(s->Size(), static_cast<int64_t>(expected.size()));
    std::string got;
    while (got.size() < expected.size()) {
        std::string piece(random() % 5 == 0 ? random() % (3 * TQuillStream::ReadBufferSize) : random() % 100, '\0');
        piece.resize(s->Read(piece.data(), piece.size()));
        got += piece;
    }
    EXPECT_EQ(got, expected);
    s->SetPosition(10);
    EXPECT_EQ(s->ReadCardinal(), 0x01020304u);
    s->SetPosition(static_cast<int64_t>(expected.size()) - 1);
    EXPECT_EQ(s->ReadByte(), 7);
    char byte;
    EXPECT_EQ(s->Read(&byte, 1), 0u);
}

TEST_F(QuillStreamTest, OpeningAMissingFileFails)
{
    EXPECT_THROW(TQuillStream::CreateRead((temp / L"missing.bin")), EInOutError);
    EXPECT_THROW(TQuillStream::CreateWrite((temp / L"no\\such\\folder.bin")), EInOutError);
}

// A stream over bytes in memory reads them as a file would, ends where they
// end, and refuses writes and seeks past its end.
TEST_F(QuillStreamTest, StreamFromMemoryReadsLikeAFile)
{
    Write([](TQuillStream& s) {
        s.WriteHeader("Mem", 3);
        s.WriteString(L"Gr\u00fc\u00dfe");
        s.WriteInteger(-7);
        s.WritePaddingValidation(64);
    });
    auto s = TQuillStream::CreateReadFromMemory(ReadBytes(path));
    EXPECT_EQ(s->Size(), static_cast<int64_t>(ReadBytes(path).size()));
    EXPECT_EQ(s->ReadHeader("Mem"), 3);
    EXPECT_EQ(s->ReadString(), L"Gr\u00fc\u00dfe");
    EXPECT_EQ(s->ReadInteger(), -7);
    s->ReadPaddingValidation(64);
    EXPECT_EQ(s->Position(), s->Size());
    char byte;
    EXPECT_EQ(s->Read(&byte, 1), 0u);
    EXPECT_THROW(s->ReadByte(), EInOutError);

    s->SetPosition(0);
    EXPECT_EQ(s->ReadCardinal(), TQuillStream::MagicNumber);
    EXPECT_EQ(s->AsString(), ReadBytes(path));
    EXPECT_THROW(s->SetPosition(s->Size() + 1), EInOutError);
    EXPECT_THROW(s->WriteByte(1), EInOutError);
    EXPECT_EQ(s->AsString(), ReadBytes(path)); // the refused write changed nothing

    auto empty = TQuillStream::CreateReadFromMemory("");
    EXPECT_EQ(empty->Size(), 0);
    EXPECT_EQ(empty->ReadHeader("Mem"), 0);
}
