#include <gtest/gtest.h>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.MemoryStream.h"
#include "tests/support/TempFolder.h"

TEST(MemoryStream, WritesReadsAndMovesThePosition)
{
    TMemoryStream stream;
    stream.Write("hello");
    stream.SetPosition(1);
    stream.Write("EL"); // overwrites inside, no growth
    EXPECT_EQ(stream.Bytes(), "hELlo");
    stream.SetPosition(4);
    stream.Write("o world"); // overwrites the end and grows
    EXPECT_EQ(stream.Bytes(), "hELlo world");
    EXPECT_EQ(stream.Size(), 11);

    stream.SetPosition(6);
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 5u); // only what is there
    EXPECT_EQ(std::string(buffer), "world");
    EXPECT_EQ(stream.Read(buffer, 1), 0u);

    EXPECT_THROW(stream.SetPosition(12), ERangeError);
    EXPECT_THROW(stream.SetPosition(-1), ERangeError);
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Position(), 0);
}

// Nothing to move: an empty stream and an empty view carry null pointers,
// which must never reach memcpy (UBSan in the native build reports it).
TEST(MemoryStream, EmptyReadsAndWritesChangeNothing)
{
    TMemoryStream stream;
    stream.Write(std::string_view());
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Read(nullptr, 0), 0u);
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 0u);
    stream.Write("ab");
    stream.Write(std::string_view());
    EXPECT_EQ(stream.Bytes(), "ab");
    EXPECT_EQ(stream.Position(), 2);
    EXPECT_EQ(stream.Read(nullptr, 0), 0u);
}

TEST(MemoryStream, SaveToFileReplacesTheWholeFile)
{
    testsupport::TempFolder folder;
    const std::wstring file = folder.Path() + L"Setup \u00e9\u4e2d.exe";
    testsupport::WriteBytes(file, std::string(1000, 'x')); // a longer older copy
    std::string bytes("MZ\0\x01\xff", 5);
    TMemoryStream(bytes).SaveToFile(file);
    EXPECT_EQ(testsupport::ReadBytes(file), bytes);

    try {
        TMemoryStream(bytes).SaveToFile(folder.Path() + L"no such folder\\file.exe");
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find(L"no such folder"), std::wstring::npos);
    }
}
