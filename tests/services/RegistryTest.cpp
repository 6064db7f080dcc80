// The registry helpers against Wine's registry, under a test key of our own
// in the test build's prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "tests/services/ServiceTestSupport.h"
#include "visual/QuillVcl.Common.Registry.h"

namespace {

const std::wstring kTestKey = L"Software\\UnsnarlerTests\\Registry";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey.c_str()); }
};

using Names = std::vector<std::wstring>;

TEST_F(RegistryTest, KeyThreeLevelsDeepIsCreatedListedReadAndDeletedChildrenFirst)
{
    const std::wstring a = kTestKey + L"\\A";
    const std::wstring b = a + L"\\B";
    const std::wstring c = b + L"\\C";
    ASSERT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kTestKey));

    EXPECT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, c, L"Install path", L"C:\\Games\\StarCraft II\\"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, c));
    EXPECT_EQ(RegistrySubKeyNames(HKEY_CURRENT_USER, kTestKey), Names{L"A"});
    EXPECT_EQ(RegistrySubKeyNames(HKEY_CURRENT_USER, a), Names{L"B"});
    EXPECT_EQ(RegistrySubKeyNames(HKEY_CURRENT_USER, b), Names{L"C"});
    EXPECT_EQ(RegistrySubKeyNames(HKEY_CURRENT_USER, c), Names{});
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, c, L"Install path", L"default"), L"C:\\Games\\StarCraft II\\");

    // A parent goes only after its children; a refused deletion leaves the tree.
    EXPECT_FALSE(RegistryDeleteKey(HKEY_CURRENT_USER, a));
    EXPECT_FALSE(RegistryDeleteKey(HKEY_CURRENT_USER, b));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, a));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, c, L"Install path"), L"C:\\Games\\StarCraft II\\");

    for (const std::wstring& key : {c, b, a}) {
        EXPECT_TRUE(RegistryDeleteKey(HKEY_CURRENT_USER, key)) << testing::PrintToString(key);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, key));
    }
    EXPECT_EQ(RegistrySubKeyNames(HKEY_CURRENT_USER, kTestKey), Names{});
}

TEST_F(RegistryTest, MissingKeysAndValuesGiveTheDefaultsAndAnEmptyList)
{
    const std::wstring missing = kTestKey + L"\\Missing";
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, missing));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, missing, L"Name", L"the default"), L"the default");
    EXPECT_EQ(RegistrySubKeyNames(HKEY_CURRENT_USER, missing), Names{});
    EXPECT_FALSE(RegistryDeleteKey(HKEY_CURRENT_USER, missing));

    ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kTestKey, L"Other", L"x"));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kTestKey, L"Name", L"the default"), L"the default");
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kTestKey, L"Name"), L"");
}

TEST_F(RegistryTest, ValuesRoundTripExactly)
{
    const struct {
        const wchar_t* name;
        std::wstring value;
    } cases[] = {
        {L"Empty", L""},
        {L"", L"the key's default value"},
        {L"Blanks", L"  leading and trailing  "},
        {L"Non-ASCII", L"Stra\u00dfe \u65e5\u672c \U0001F600"},
        {L"Long", std::wstring(5000, L'x')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kTestKey, c.name, c.value, true));
        EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kTestKey, c.name, L"default"), c.value) << "value " << c.name;
    }
    // Overwriting replaces the text.
    ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kTestKey, L"Long", L"short"));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kTestKey, L"Long"), L"short");
}

// What the writer stores, as the system's own reader sees it: a REG_SZ whose
// bytes are the text and one terminating zero, as other programs expect.
TEST_F(RegistryTest, WrittenStringsAreZeroTerminatedForTheSystemsReader)
{
    for (const std::wstring& value : {std::wstring(), std::wstring(L"C:\\Games\\"), std::wstring(300, L'x')}) {
        SCOPED_TRACE(value.size());
        ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kTestKey, L"Text", value));
        DWORD type = 0, bytes = 0;
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kTestKey.c_str(), L"Text", RRF_RT_ANY | RRF_NOEXPAND, &type,
                               nullptr, &bytes),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        ASSERT_EQ(bytes, (value.size() + 1) * sizeof(wchar_t));
        std::wstring stored(bytes / sizeof(wchar_t), L'?');
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_EQ(RegQueryValueExW(key, L"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(stored.data()), &bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(stored, value + L'\0');
    }
}

// Values that other programs wrote: an expand-string is text (read as it is
// stored, unexpanded), and a string stored without its terminating zero reads
// in full.
TEST_F(RegistryTest, ExpandStringsAndUnterminatedStringsFromOthersReadAsText)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring expand = L"%LOCALAPPDATA%\\Battle.net";
    RegSetValueExW(key, L"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand.c_str()),
                   static_cast<DWORD>((expand.size() + 1) * sizeof(wchar_t)));
    const std::wstring bare = L"no terminating zero";
    RegSetValueExW(key, L"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(bare.c_str()),
                   static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
    RegCloseKey(key);
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kTestKey, L"Expand", L"d"), expand);
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kTestKey, L"Bare", L"d"), bare);
}

TEST_F(RegistryTest, SubKeysAreListedOnceEachAndALeadingBackslashIsAccepted)
{
    const Names wanted = {L"One", L"Three", L"Two", L"With blank"};
    for (const std::wstring& name : wanted)
        ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, L"\\" + kTestKey + L"\\" + name, L"v", name));
    Names listed = RegistrySubKeyNames(HKEY_CURRENT_USER, L"\\" + kTestKey);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, wanted);
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, L"\\" + kTestKey + L"\\Two"));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, L"\\" + kTestKey + L"\\Two", L"v"), L"Two");
    EXPECT_TRUE(RegistryDeleteKey(HKEY_CURRENT_USER, L"\\" + kTestKey + L"\\Two"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kTestKey + L"\\Two"));
}

TEST_F(RegistryTest, ValueOfAnotherTypeRaises)
{
    ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kTestKey, L"Text", L"x"));
    const DWORD number = 42;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey.c_str(), 0, KEY_WRITE, &key), ERROR_SUCCESS);
    RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    RegCloseKey(key);
    EXPECT_THROW(RegistryReadString(HKEY_CURRENT_USER, kTestKey, L"Number", L"d"), ERegistryError);
}

TEST_F(RegistryTest, KeyThatCannotBeCreatedGivesFalse)
{
    // A key name component may have at most 255 characters.
    EXPECT_FALSE(RegistryWriteString(HKEY_CURRENT_USER, kTestKey + L"\\" + std::wstring(300, L'k'), L"v", L"x"));
}

TEST(RegistryArguments, DeletingTheRootItselfIsRefused)
{
    EXPECT_THROW(RegistryDeleteKey(HKEY_CURRENT_USER, L""), EAssertionFailed);
    EXPECT_THROW(RegistryDeleteKey(HKEY_CURRENT_USER, L"\\"), EAssertionFailed);
}

} // namespace
