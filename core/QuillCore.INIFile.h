#pragma once
// TIniFileEx: the INI file object of every settings reader and writer. It adds a
// default section, fixed at construction, so that its typed Read and Write take
// only a key, and it stores fonts as a group of keys.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/QuillCore.IniFiles.h"

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles in one byte: bit 0 bold, 1 italic, 2 underline, 3 strike-out.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle style : styles) FBits |= static_cast<std::uint8_t>(1u << style);
    }
    static constexpr TFontStyles FromBits(std::uint8_t bits)
    {
        TFontStyles styles;
        styles.FBits = bits & 0x0F;
        return styles;
    }
    constexpr std::uint8_t Bits() const { return FBits; }
    constexpr bool Contains(TFontStyle style) const { return (FBits >> style) & 1u; }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    std::uint8_t FBits = 0;
};

// A font without a font object.
struct FontStruct {
    std::wstring Name;
    std::int32_t Size = 0; // points
    TFontStyles Style;
    std::int32_t Color = 0;
    bool operator==(const FontStruct&) const = default;
};

class TIniFileEx : public TIniFile {
public:
    // Creates the folder of FileName with every missing parent; an empty or
    // invalid folder, or one that cannot be created, raises EInOutError.
    TIniFileEx(std::wstring SectionName, std::wstring FileName);

    bool ValueExists(std::wstring_view Ident) const;
    using TIniFile::ValueExists;

    std::wstring Read(std::wstring_view Ident, std::wstring_view Default) const;
    std::wstring Read(std::wstring_view Ident, const wchar_t* Default) const; // not the bool overload
    int Read(std::wstring_view Ident, int Default) const;
    bool Read(std::wstring_view Ident, bool Default) const;
    double Read(std::wstring_view Ident, double Default) const;
    void Write(std::wstring_view Ident, std::wstring_view Value);
    void Write(std::wstring_view Ident, const wchar_t* Value);
    void Write(std::wstring_view Ident, int Value);
    void Write(std::wstring_view Ident, bool Value);
    void Write(std::wstring_view Ident, double Value);

    using TIniFile::ReadDate;
    using TIniFile::WriteDate;
    double ReadDate(std::wstring_view Ident, double Default) const;
    void WriteDate(std::wstring_view Ident, double Value); // the date part

    // Keys Ident (empty), Ident+"Name", "Color", "Size" and "Style" (bits as above).
    FontStruct ReadFont(std::wstring_view Ident) const;
    void WriteFont(std::wstring_view Ident, const FontStruct& Font);

protected:
    const std::wstring FSection;
};
