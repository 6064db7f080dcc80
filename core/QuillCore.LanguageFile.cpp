#include "core/QuillCore.LanguageFile.h"

#include "core/QuillCore.Error.h"
#include "core/QuillCore.TextFile.h"
#include "core/QuillCore.h"
#include "core/platform/File.h"
#include "core/platform/Platform.h"

TLanguageFile::TLanguageFile(std::wstring FileName, bool Load)
    : TLanguageFile(FileName, Load ? ReadContent(FileName) : RContent{})
{
}

TLanguageFile::TLanguageFile(std::wstring FileName, RContent Content)
    : TMemIniFile(std::move(FileName), Content.Text, true), FProblem(std::move(Content.Problem))
{
}

TLanguageFile::RContent TLanguageFile::ReadContent(const std::wstring& FileName)
{
    if (!platform::FileExists(FileName)) return {};
    std::string bytes;
    try {
        platform::File file(FileName, platform::File::Mode::OpenRead);
        const int64_t size = file.Size();
        if (size > MaxSize)
            return {{}, L"The language file " + FileName + L" is larger than 4 MiB."};
        bytes.resize(static_cast<size_t>(size));
        size_t got = 0;
        while (got < bytes.size()) {
            const size_t part = file.Read(bytes.data() + got, bytes.size() - got);
            if (part == 0) break;
            got += part;
        }
        bytes.resize(got);
    } catch (const EInOutError& error) {
        return {{}, L"Cannot read the language file: " + error.Message()};
    }
    // The byte order mark decides; without one the file is in the ANSI code page.
    std::wstring text = DecodeText(bytes, ByteOrderMarkOf(bytes).value_or(TTextEncoding::Ansi));
    if (text.find(L'\0') != std::wstring::npos)
        return {{}, L"The language file " + FileName + L" is not a text file."};
    return {std::move(text), {}};
}

std::wstring TLanguageFile::ReadText(std::wstring_view Section, std::wstring_view Ident) const
{
    return CRLFToEnter(ReadString(Section, Ident, L""));
}

std::wstring TLanguageFile::EncodeText(std::wstring_view Text)
{
    std::wstring line(Text);
    if (line.find(L'\r') != std::wstring::npos) line = EnterToCRLF(line);
    return ReplaceLonelyLF(ReplaceLonelyCR(line, L""), L"");
}

void TLanguageFile::WriteText(std::wstring_view Section, std::wstring_view Ident, std::wstring_view Text)
{
    WriteString(Section, Ident, EncodeText(Text));
}
