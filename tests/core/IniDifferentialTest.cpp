// Our INI engine's reads against the system's profile functions
// (GetPrivateProfileStringW), over INI texts in plain ASCII. Every section and
// key name that appears in a text is asked for, in several spellings, so each
// text checks many lookups.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.IniFiles.h"
#include "tests/support/TempFolder.h"

namespace {

const wchar_t kDefault[] = L"<default>";

std::wstring SystemRead(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    std::vector<wchar_t> buffer(2048);
    const DWORD n = GetPrivateProfileStringW(section, key, kDefault, buffer.data(), 2048, file.c_str());
    return std::wstring(buffer.data(), n);
}

// The zero-separated list the system gives for a null key or section.
std::vector<std::wstring> SystemList(const std::wstring& file, const wchar_t* section)
{
    std::vector<wchar_t> buffer(65536);
    const DWORD n = GetPrivateProfileStringW(section, nullptr, L"", buffer.data(), 65536, file.c_str());
    std::vector<std::wstring> names;
    for (size_t start = 0; start < n;) {
        std::wstring name(buffer.data() + start);
        start += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

std::wstring Trim(const std::wstring& s)
{
    const size_t first = s.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

std::wstring Upper(std::wstring s)
{
    for (auto& c : s) c = static_cast<wchar_t>(towupper(c));
    return s;
}

// Section and key names found in the text, each as written, trimmed, in upper
// case and padded with blanks; plus names that are nowhere.
void CollectNames(const std::wstring& text, std::set<std::wstring>& sections, std::set<std::wstring>& keys)
{
    auto add = [](std::set<std::wstring>& to, const std::wstring& name) {
        to.insert(name);
        to.insert(Trim(name));
        to.insert(Upper(Trim(name)));
        to.insert(L" " + Trim(name) + L"\t");
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        start = end + 1;
        const size_t open = line.find(L'[');
        const size_t close = line.rfind(L']');
        if (open != std::wstring::npos && close != std::wstring::npos && close > open)
            add(sections, line.substr(open + 1, close - open - 1));
        const size_t equals = line.find(L'=');
        add(keys, equals == std::wstring::npos ? line : line.substr(0, equals));
    }
    sections.insert(L"missing");
    keys.insert(L"missing");
}

struct Case {
    const char* name;
    std::string text;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string LongValue(size_t length)
{
    std::string value;
    for (size_t i = 0; i < length; ++i) value += static_cast<char>('a' + i % 26);
    return value;
}

std::vector<Case> Cases()
{
    return {
        {"case differences", "[Main]\r\nWidth=1\r\n[OTHER]\r\nkey=2\r\nKEY=3\r\n"},
        {"duplicate keys", "[S]\r\nk=first\r\nk=second\r\nK=third\r\n"},
        {"duplicate sections", "[S]\r\na=1\r\n[T]\r\nt=1\r\n[s]\r\na=2\r\nb=3\r\n"},
        {"blanks", "  [ Spaced ]  \r\n  key  =  value with  blanks  \r\n\tk2\t=\tv2\t\r\nk3 =\r\nk4=   \r\n"},
        {"quotes", "[Q]\r\nd=\"double\"\r\ns='single'\r\nm=\"mixed'\r\nlone=\"\r\ne=\"\"\r\nes=''\r\n"
                   "in=a\"b\"c\r\nsp= \"padded\" \r\ninner=\"a\"b\"\r\nq1=\"a\r\nq2=a'\r\nqq=\"\"x\"\"\r\n"},
        {"missing sections and keys", "[Present]\r\nhere=1\r\n"},
        {"lines without equals", "[S]\r\njust words\r\nk=1\r\n=empty key\r\n[broken\r\nafter=2\r\n"},
        {"comments", "; leading comment\r\n[S]\r\n;k=commented\r\n# hash=x\r\nk=real ; not a comment\r\n"
                     "[C] ; trailing\r\nc=1\r\n"},
        {"keys before any section", "top=1\r\nalso=2\r\n[S]\r\ntop=3\r\n"},
        {"odd headers", "[a]b]\r\nx=1\r\n[[nested]]\r\ny=2\r\n[]\r\nz=3\r\n[S]junk\r\nw=4\r\n"},
        {"line ends", "[L]\nlf=1\n[M]\rcr=2\r[N]\r\ncrlf=3"},
        {"values with equals", "[E]\r\nurl=http://x/?a=1&b=2\r\nk = = v\r\n"},
        {"empty file", ""},
        // Left out: a quoted value of exactly 2047 characters, where Wine returns
        // 2046 (it drops the last character of the value along with the closing
        // quote that did not fit). Ours returns 2047: IniEngine.ReadsAreCutTo2047Characters.
        {"long values", "[Long]\r\nexact=" + LongValue(2047) + "\r\nover=" + LongValue(2048) + "\r\nfar=" +
                            LongValue(5000) + "\r\nquoted=\"" + LongValue(3000) + "\"\r\nshortq=\"" +
                            LongValue(2045) + "\"\r\n"},
    };
}

} // namespace

class IniDifferential : public ::testing::TestWithParam<Case> {};

TEST_P(IniDifferential, ReadsAgreeWithTheSystemProfileFunctions)
{
    testsupport::TempFolder temp;
    const std::wstring file = temp / L"case.ini";
    testsupport::WriteBytes(file, GetParam().text);
    const TIniFile ini(file);
    std::set<std::wstring> sections, keys;
    CollectNames(AnsiToWide(GetParam().text), sections, keys);
    for (const auto& section : sections) {
        for (const auto& key : keys)
            EXPECT_EQ(ini.ReadString(section, key, kDefault), SystemRead(file, section.c_str(), key.c_str()))
                << "[" << section << "] " << key;
        // Wine's key listing does not ignore blanks around the asked section name,
        // though its value reads do; ours ignores them in both.
        if (section == Trim(section)) {
            EXPECT_EQ(ini.ReadSection(section), SystemList(file, section.c_str())) << "keys of [" << section << "]";
        }
    }
    EXPECT_EQ(ini.ReadSections(), SystemList(file, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Texts, IniDifferential, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& test) {
                             std::string name;
                             for (char c : std::string(test.param.name)) name += isalnum(c) ? c : '_';
                             return name;
                         });

#endif
