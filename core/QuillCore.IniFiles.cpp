#include "core/QuillCore.IniFiles.h"

#include "core/QuillCore.Error.h"
#include "core/QuillCore.FileSave.h"
#include "core/QuillCore.TextFile.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\r' || c == L'\n'; }

std::wstring_view TrimBlanks(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsQuote(wchar_t c) { return c == L'"' || c == L'\''; }

bool HasLineBreak(std::wstring_view s) { return s.find_first_of(L"\r\n") != std::wstring_view::npos; }

// One line of the file as the reader sees it.
struct IniLine {
    enum Kind { Other, Header, Entry } kind = Other;
    std::wstring name;  // section or key name, without surrounding blanks
    std::wstring value; // as stored: without surrounding blanks, quotes still on
};

IniLine ParseLine(std::wstring_view line)
{
    line = TrimBlanks(line);
    if (line.empty()) return {};
    if (line.front() == L'[') {
        // The name runs to the last ']'; a line without one is no header and no entry.
        const size_t close = line.rfind(L']');
        if (close == 0 || close == std::wstring_view::npos) return {};
        return {IniLine::Header, std::wstring(TrimBlanks(line.substr(1, close - 1))), {}};
    }
    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) return {};
    return {IniLine::Entry, std::wstring(TrimBlanks(line.substr(0, equals))),
            std::wstring(TrimBlanks(line.substr(equals + 1)))};
}

// What a read returns for a stored value: one pair of enclosing quotes removed,
// then cut to the longest text a read gives.
std::wstring Unquote(std::wstring_view stored)
{
    if (stored.size() >= 2 && IsQuote(stored.front()) && stored.back() == stored.front())
        stored = stored.substr(1, stored.size() - 2);
    return std::wstring(stored.substr(0, TIniFile::MaxValueLength));
}

// The stored form of a value, so that Unquote gives Value back.
std::wstring Quote(std::wstring_view value)
{
    const bool losesBlanks = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool looksQuoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    return losesBlanks || looksQuoted ? L"\"" + std::wstring(value) + L"\"" : std::wstring(value);
}

} // namespace

// The lines of an INI file and the lookups on them. Lines before the first
// header form the section with the empty name, which is always found first.
class IniDocument {
public:
    std::vector<std::wstring> Lines;
    bool HadByteOrderMark = false;
    bool Unreadable = false; // the file exists but could not be read

    // The body of the first section of that name: lines [Begin, End).
    struct Span {
        bool Found = false;
        size_t Header = 0; // the header line; unused for the top section
        size_t Begin = 0, End = 0;
    };

    Span FindSection(std::wstring_view name) const
    {
        name = TrimBlanks(name);
        Span span;
        span.Found = name.empty(); // the top section
        for (size_t i = 0; i < Lines.size(); ++i) {
            const IniLine line = ParseLine(Lines[i]);
            if (line.kind != IniLine::Header) continue;
            if (span.Found) {
                span.End = i;
                return span;
            }
            if (SameText(line.name, name)) span = {true, i, i + 1, 0};
        }
        span.End = Lines.size();
        return span;
    }

    // The line of the first entry named key in the span, or npos.
    size_t FindKey(const Span& span, std::wstring_view key) const
    {
        key = TrimBlanks(key);
        for (size_t i = span.Begin; span.Found && i < span.End; ++i) {
            const IniLine line = ParseLine(Lines[i]);
            if (line.kind == IniLine::Entry && SameText(line.name, key)) return i;
        }
        return std::wstring::npos;
    }

    size_t FindKey(std::wstring_view section, std::wstring_view key) const
    {
        return FindKey(FindSection(section), key);
    }

    void Write(std::wstring_view section, std::wstring_view key, std::wstring_view value)
    {
        const std::wstring entry = std::wstring(TrimBlanks(key)) + L"=" + Quote(value);
        const Span span = FindSection(section);
        if (!span.Found) {
            if (!Lines.empty() && !TrimBlanks(Lines.back()).empty()) Lines.emplace_back();
            Lines.push_back(L"[" + std::wstring(TrimBlanks(section)) + L"]");
            Lines.push_back(entry);
            return;
        }
        const size_t at = FindKey(span, key);
        if (at != std::wstring::npos) {
            // In place, keeping the key as it was spelled.
            Lines[at] = ParseLine(Lines[at]).name + L"=" + Quote(value);
            return;
        }
        size_t end = span.End; // after the section's last non-empty line
        while (end > span.Begin && TrimBlanks(Lines[end - 1]).empty()) --end;
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(end), entry);
    }

    void Erase(size_t first, size_t end)
    {
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(first), Lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
};

// ---- TCustomIniFile ----

TCustomIniFile::TCustomIniFile(std::wstring FileName) : FFileName(std::move(FileName)) {}

IniDocument TCustomIniFile::LoadDocument() const
{
    std::string bytes;
    const bool read = platform::ReadWholeFile(FFileName, bytes).empty();
    return DocumentOf(read, bytes);
}

IniDocument TCustomIniFile::DocumentOf(bool Read, const std::string& Bytes) const
{
    IniDocument document;
    if (!Read) {
        // Missing: an empty document. There but unreadable: never to be replaced.
        document.Unreadable = platform::FileExists(FFileName);
        return document;
    }
    document.HadByteOrderMark = ByteOrderMarkOf(Bytes).has_value();
    document.Lines = TextLines(DecodeText(Bytes));
    return document;
}

std::string TCustomIniFile::SaveDocument(const IniDocument& document) const
{
    // Never replace a file whose text we could not see: it would be lost.
    if (document.Unreadable) RaiseUnableToWrite();
    std::wstring text;
    for (const auto& line : document.Lines) text += line + L"\r\n";
    const std::string bytes = EncodeUtf8Text(text, document.HadByteOrderMark ? wpAlways : wpAuto);

    // A failure at any point leaves the old file as it was.
    try {
        SaveWholeFile(FFileName, bytes);
    } catch (const EInOutError&) {
        RaiseUnableToWrite();
    }
    return bytes;
}

void TCustomIniFile::RaiseUnableToWrite(std::wstring_view reason) const
{
    throw EIniFileException(L"Unable to write to " + FFileName + (reason.empty() ? L"" : L": ") + std::wstring(reason));
}

std::wstring TCustomIniFile::ReadString(std::wstring_view Section, std::wstring_view Ident,
                                        std::wstring_view Default) const
{
    std::wstring result(Default);
    View([&](const IniDocument& document) {
        const size_t at = document.FindKey(Section, Ident);
        if (at != std::wstring::npos) result = Unquote(ParseLine(document.Lines[at]).value);
    });
    return result;
}

void TCustomIniFile::WriteString(std::wstring_view Section, std::wstring_view Ident, std::wstring_view Value)
{
    if (HasLineBreak(Section) || HasLineBreak(Ident) || HasLineBreak(Value))
        RaiseUnableToWrite(L"a line break cannot be stored");
    const std::wstring_view key = TrimBlanks(Ident);
    if (key.find(L'=') != std::wstring_view::npos || key.starts_with(L'['))
        RaiseUnableToWrite(L"the key \"" + std::wstring(Ident) + L"\" cannot be stored");
    Change([section = std::wstring(Section), key = std::wstring(Ident), value = std::wstring(Value)](IniDocument& document) {
        document.Write(section, key, value);
        return true;
    });
}

int TCustomIniFile::ReadInteger(std::wstring_view Section, std::wstring_view Ident, int Default) const
{
    int value = Default;
    return TryStrToInt(ReadString(Section, Ident, L""), value) ? value : Default;
}

void TCustomIniFile::WriteInteger(std::wstring_view Section, std::wstring_view Ident, int Value)
{
    WriteString(Section, Ident, std::to_wstring(Value));
}

bool TCustomIniFile::ReadBool(std::wstring_view Section, std::wstring_view Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::wstring_view Section, std::wstring_view Ident, bool Value)
{
    WriteString(Section, Ident, Value ? L"1" : L"0");
}

double TCustomIniFile::ReadFloat(std::wstring_view Section, std::wstring_view Ident, double Default) const
{
    double value = Default;
    return TryStrToFloat(ReadString(Section, Ident, L""), value) ? value : Default;
}

void TCustomIniFile::WriteFloat(std::wstring_view Section, std::wstring_view Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

double TCustomIniFile::ReadDate(std::wstring_view Section, std::wstring_view Ident, double Default) const
{
    double value = Default;
    return TryStrToDate(ReadString(Section, Ident, L""), value) ? value : Default;
}

void TCustomIniFile::WriteDate(std::wstring_view Section, std::wstring_view Ident, double Value)
{
    WriteString(Section, Ident, DateToStr(Value));
}

bool TCustomIniFile::SectionExists(std::wstring_view Section) const
{
    bool exists = false;
    View([&](const IniDocument& document) {
        const IniDocument::Span span = document.FindSection(Section);
        exists = span.Found && (!TrimBlanks(Section).empty() || span.End > 0);
    });
    return exists;
}

bool TCustomIniFile::ValueExists(std::wstring_view Section, std::wstring_view Ident) const
{
    bool exists = false;
    View([&](const IniDocument& document) { exists = document.FindKey(Section, Ident) != std::wstring::npos; });
    return exists;
}

std::vector<std::wstring> TCustomIniFile::ReadSection(std::wstring_view Section) const
{
    std::vector<std::wstring> keys;
    View([&](const IniDocument& document) {
        const IniDocument::Span span = document.FindSection(Section);
        for (size_t i = span.Begin; span.Found && i < span.End; ++i) {
            IniLine line = ParseLine(document.Lines[i]);
            if (line.kind == IniLine::Entry && !line.name.starts_with(L';')) keys.push_back(std::move(line.name));
        }
    });
    return keys;
}

std::vector<std::wstring> TCustomIniFile::ReadSections() const
{
    std::vector<std::wstring> sections;
    View([&](const IniDocument& document) {
        for (const auto& text : document.Lines) {
            IniLine line = ParseLine(text);
            if (line.kind == IniLine::Header && !line.name.empty()) sections.push_back(std::move(line.name));
        }
    });
    return sections;
}

void TCustomIniFile::DeleteKey(std::wstring_view Section, std::wstring_view Ident)
{
    Change([section = std::wstring(Section), key = std::wstring(Ident)](IniDocument& document) {
        const size_t at = document.FindKey(section, key);
        if (at == std::wstring::npos) return false;
        document.Erase(at, at + 1);
        return true;
    });
}

void TCustomIniFile::EraseSection(std::wstring_view Section)
{
    Change([section = std::wstring(Section)](IniDocument& document) {
        const IniDocument::Span span = document.FindSection(section);
        const bool top = TrimBlanks(section).empty();
        if (!span.Found || (top && span.End == 0)) return false;
        document.Erase(top ? 0 : span.Header, span.End);
        return true;
    });
}

// ---- TIniFile ----

TIniFile::TIniFile(std::wstring FileName) : TCustomIniFile(std::move(FileName)) {}

TIniFile::~TIniFile() = default;

IniDocument& TIniFile::Current(bool Snapshot) const
{
    if (Snapshot && FReadDepth > 0 && FSnapshotTaken && FCache) return *FCache;
    FSnapshotTaken = FReadDepth > 0;
    // The bytes decide, not the file's times: a rewrite within one tick of the
    // clock leaves those unchanged, and reading a small file costs no more than
    // asking for its times. Parsing is what is saved.
    std::string bytes;
    const bool read = platform::ReadWholeFile(FileName(), bytes).empty();
    if (!FCache || !read || !FCacheRead || bytes != FBytes) {
        FCache = std::make_unique<IniDocument>(DocumentOf(read, bytes));
        FCacheRead = read;
        FBytes = std::move(bytes);
        // Edits not written yet go on top of what the file holds now.
        for (const Edit& edit : FPending) edit(*FCache);
    }
    return *FCache;
}

void TIniFile::View(const std::function<void(const IniDocument&)>& look) const { look(Current(true)); }

void TIniFile::Change(Edit edit)
{
    if (FUpdateDepth > 0) {
        // No need to look at the file now: EndUpdate applies the edits again
        // on top of the file if it changed meanwhile.
        if (edit(FCache ? *FCache : Current(false))) FPending.push_back(std::move(edit));
        return;
    }
    if (edit(Current(false))) Flush();
}

void TIniFile::Flush()
{
    try {
        FBytes = SaveDocument(*FCache);
        FCacheRead = true;
    } catch (...) {
        FCache.reset(); // holds what the file does not: read the file again
        throw;
    }
}

void TIniFile::BeginUpdate() { ++FUpdateDepth; }

void TIniFile::EndUpdate()
{
    if (FUpdateDepth == 0 || --FUpdateDepth > 0) return;
    if (FPending.empty()) return;
    Current(false); // takes in a change another program made meanwhile
    FPending.clear();
    Flush();
}

void TIniFile::BeginRead()
{
    if (FReadDepth++ == 0) FSnapshotTaken = false;
}

void TIniFile::EndRead()
{
    if (FReadDepth > 0) --FReadDepth;
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(std::wstring FileName)
    : TCustomIniFile(std::move(FileName)), FDocument(std::make_unique<IniDocument>(LoadDocument()))
{
}

TMemIniFile::TMemIniFile(std::wstring FileName, std::wstring_view Text, bool ByteOrderMark)
    : TCustomIniFile(std::move(FileName)), FDocument(std::make_unique<IniDocument>())
{
    FDocument->Lines = TextLines(Text);
    FDocument->HadByteOrderMark = ByteOrderMark;
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::UpdateFile() { SaveDocument(*FDocument); }

void TMemIniFile::View(const std::function<void(const IniDocument&)>& look) const { look(*FDocument); }

void TMemIniFile::Change(Edit edit) { edit(*FDocument); }
