#include "core/QuillCore.INIFile.h"

#include "core/QuillCore.IO.h"

namespace {

std::wstring Key(std::wstring_view ident, const wchar_t* suffix) { return std::wstring(ident) + suffix; }

// The file name, once its folder exists.
std::wstring WithFolderCreated(std::wstring fileName)
{
    CreateFolderChain(ExtractFolder(fileName, true));
    return fileName;
}

} // namespace

TIniFileEx::TIniFileEx(std::wstring SectionName, std::wstring FileName)
    : TIniFile(WithFolderCreated(std::move(FileName))),
      FSection(std::move(SectionName))
{
}

bool TIniFileEx::ValueExists(std::wstring_view Ident) const { return ValueExists(FSection, Ident); }

std::wstring TIniFileEx::Read(std::wstring_view Ident, std::wstring_view Default) const
{
    return ReadString(FSection, Ident, Default);
}

std::wstring TIniFileEx::Read(std::wstring_view Ident, const wchar_t* Default) const
{
    return ReadString(FSection, Ident, Default);
}

int TIniFileEx::Read(std::wstring_view Ident, int Default) const { return ReadInteger(FSection, Ident, Default); }

bool TIniFileEx::Read(std::wstring_view Ident, bool Default) const { return ReadBool(FSection, Ident, Default); }

double TIniFileEx::Read(std::wstring_view Ident, double Default) const { return ReadFloat(FSection, Ident, Default); }

void TIniFileEx::Write(std::wstring_view Ident, std::wstring_view Value) { WriteString(FSection, Ident, Value); }

void TIniFileEx::Write(std::wstring_view Ident, const wchar_t* Value) { WriteString(FSection, Ident, Value); }

void TIniFileEx::Write(std::wstring_view Ident, int Value) { WriteInteger(FSection, Ident, Value); }

void TIniFileEx::Write(std::wstring_view Ident, bool Value) { WriteBool(FSection, Ident, Value); }

void TIniFileEx::Write(std::wstring_view Ident, double Value) { WriteFloat(FSection, Ident, Value); }

double TIniFileEx::ReadDate(std::wstring_view Ident, double Default) const
{
    return ReadDate(FSection, Ident, Default);
}

void TIniFileEx::WriteDate(std::wstring_view Ident, double Value) { WriteDate(FSection, Ident, Value); }

FontStruct TIniFileEx::ReadFont(std::wstring_view Ident) const
{
    FontStruct font{L"Arial", 8, {}, 0};
    if (!ValueExists(Key(Ident, L"Name"))) return font;
    font.Name = ReadString(FSection, Key(Ident, L"Name"), L"Arial");
    font.Color = ReadInteger(FSection, Key(Ident, L"Color"), 0);
    font.Size = ReadInteger(FSection, Key(Ident, L"Size"), 8);
    font.Style = TFontStyles::FromBits(static_cast<std::uint8_t>(ReadInteger(FSection, Key(Ident, L"Style"), 0)));
    return font;
}

void TIniFileEx::WriteFont(std::wstring_view Ident, const FontStruct& Font)
{
    WriteString(FSection, Ident, L"");
    WriteString(FSection, Key(Ident, L"Name"), Font.Name);
    WriteInteger(FSection, Key(Ident, L"Color"), Font.Color);
    WriteInteger(FSection, Key(Ident, L"Size"), Font.Size);
    WriteInteger(FSection, Key(Ident, L"Style"), Font.Style.Bits());
}
