// The language-file reader on an arbitrary file. Beyond not crashing: a file it
// refuses is one that holds a NUL character once decoded (the only refusal an
// input this small can earn), and reads as empty; every text it reads, written
// to a new language file as the translator writes texts, reads back the same,
// and the new file starts with the UTF-8 byte order mark.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.LanguageFile.h"
#include "core/QuillCore.TextFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string Describe(const std::wstring& section, const std::wstring& key)
{
    return "[" + WideToUtf8(section) + "] " + WideToUtf8(key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring path = fuzz::ScratchFile(L".ini"); // a copy: the next call reuses the text
    fuzz::WriteScratch(path, bytes);

    const TLanguageFile in(path);
    const std::wstring decoded = DecodeText(bytes, ByteOrderMarkOf(bytes).value_or(TTextEncoding::Ansi));
    const bool hasNul = decoded.find(L'\0') != std::wstring::npos;
    FUZZ_CHECK(in.Problem().empty() != hasNul, "refused: " + WideToUtf8(in.Problem()));
    if (hasNul) {
        FUZZ_CHECK(in.ReadSections().empty(), "a refused file has sections");
        return 0;
    }

    // Every text a translator can reach: (section, key) -> text.
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> texts;
    for (const std::wstring& section : in.ReadSections())
        for (const std::wstring& key : in.ReadSection(section))
            texts.emplace(std::make_pair(section, key), in.ReadText(section, key));

    const std::wstring copyPath = fuzz::ScratchFile(L".copy.ini");
    TLanguageFile out(copyPath, false);
    for (const auto& [name, text] : texts) {
        try {
            out.WriteText(name.first, name.second, text);
        } catch (const EIniFileException&) {
            FUZZ_CHECK(false, "a text read could not be written: " + Describe(name.first, name.second));
        }
    }
    out.UpdateFile();
    FUZZ_CHECK(fuzz::ReadScratch(copyPath).starts_with("\xEF\xBB\xBF"), "written without the byte order mark");

    const TLanguageFile back(copyPath);
    for (const auto& [name, text] : texts) {
        if (TLanguageFile::EncodeText(text).size() > TCustomIniFile::MaxValueLength) continue; // cut on reading
        FUZZ_CHECK(back.ReadText(name.first, name.second) == text,
                   "a text does not read back: " + Describe(name.first, name.second) + " = " + WideToUtf8(text));
    }
    return 0;
}
