// The INI engine on an arbitrary settings file. The input is the file; when it
// holds a line "#write#", the three lines after the last one name the section,
// key and value to write (else a fixed key is written). Beyond not crashing:
// a write that the engine takes reads back exactly as written and leaves every
// other value readable as it was; a write it refuses (a line break, a key that
// the file cannot hold) raises EIniFileException and leaves the file as it was.
#include <map>
#include <string>
#include <utility>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.IniFiles.h"
#include "core/QuillCore.h"
#include "fuzz/FuzzSupport.h"

namespace {

const std::string kWriteMarker = "\n#write#\n";

struct Write {
    std::wstring Section = L"Fuzz", Key = L"Key", Value = L"Value";
};

// Splits the input into the file and the write.
std::pair<std::string, Write> Split(const std::string& input)
{
    const size_t marker = input.rfind(kWriteMarker);
    if (marker == std::string::npos) return {input, Write{}};
    Write write;
    std::wstring fields[3];
    size_t start = marker + kWriteMarker.size();
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? input.find('\n', start) : std::string::npos;
        fields[i] = Utf8ToWide(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            start = input.size();
        }
        else {
            start = end + 1;
        }
    }
    write.Section = fields[0];
    write.Key = fields[1];
    write.Value = fields[2].substr(0, TCustomIniFile::MaxValueLength); // the longest a read gives
    return {input.substr(0, marker + 1), write};
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\r' || c == L'\n'; }

std::wstring Trimmed(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return std::wstring(s);
}

bool HasLineBreak(std::wstring_view s) { return s.find_first_of(L"\r\n") != std::wstring_view::npos; }

// Every value a reader can find by listing sections and keys: (section, key) -> value.
using Values = std::map<std::pair<std::wstring, std::wstring>, std::wstring>;

Values ReadAll(const TCustomIniFile& ini)
{
    Values values;
    std::vector<std::wstring> sections = ini.ReadSections();
    sections.insert(sections.begin(), L""); // the lines before the first header
    for (const std::wstring& section : sections)
        for (const std::wstring& key : ini.ReadSection(section))
            values.emplace(std::make_pair(section, key), ini.ReadString(section, key, L"\x1F(missing)"));
    return values;
}

std::string Describe(const std::wstring& section, const std::wstring& key)
{
    return "[" + WideToUtf8(section) + "] " + WideToUtf8(key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [file, write] = Split(std::string(reinterpret_cast<const char*>(data), size));
    const std::wstring& path = fuzz::ScratchFile(L".ini");
    fuzz::WriteScratch(path, file);

    const Values before = ReadAll(TMemIniFile(path));
    TIniFile ini(path);
    const std::wstring key = Trimmed(write.Key);
    const bool refusable = HasLineBreak(write.Section) || HasLineBreak(write.Key) || HasLineBreak(write.Value) ||
                           key.find(L'=') != std::wstring::npos || key.starts_with(L'[');
    try {
        ini.WriteString(write.Section, write.Key, write.Value);
    }
    catch (const EIniFileException&) {
        FUZZ_CHECK(refusable, "a write was refused: " + Describe(write.Section, write.Key));
        FUZZ_CHECK(fuzz::ReadScratch(path) == file, "a refused write changed the file");
        return 0;
    }
    FUZZ_CHECK(!refusable, "a write that the file cannot hold was taken: " + Describe(write.Section, write.Key));

    const TMemIniFile after(path); // read from the file as written
    FUZZ_CHECK(after.ReadString(write.Section, write.Key, L"\x1F(missing)") == write.Value,
               "the value written does not read back: " + Describe(write.Section, write.Key) + " = " +
                   WideToUtf8(write.Value));
    const std::wstring section = Trimmed(write.Section);
    for (const auto& [name, value] : before) {
        if (SameText(name.first, section) && SameText(name.second, key)) continue;
        FUZZ_CHECK(after.ReadString(name.first, name.second, L"\x1F(missing)") == value,
                   "writing " + Describe(write.Section, write.Key) + " changed " + Describe(name.first, name.second));
    }
    return 0;
}
