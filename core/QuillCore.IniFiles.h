#pragma once
// Our INI file engine. Each operation reads the file, and each write replaces it
// at once; nothing is cached. The reading rules are those of the Windows profile
// functions: section and key names compare without regard to case and without
// their surrounding blanks, the first of duplicate sections and keys wins, lines
// without "=" are kept but hold no value, and a value loses its surrounding
// blanks and one pair of enclosing quotation marks (" or '). A read returns at
// most 2047 characters.
//
// Unlike those functions, text round-trips exactly: the file is UTF-8 (a byte
// order mark is honoured on reading), a value that would lose blanks or quotes is
// written in quotation marks, a line break in a name or value is refused, and a
// write goes to a temporary file beside the INI file that then replaces it, so a
// failed write leaves the previous file as it was.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/QuillCore.Error.h"

// A write refused by the system ("Unable to write to <file>") or a name or value
// that the file cannot hold.
class EIniFileException : public EQuillError {
public:
    using EQuillError::EQuillError;
};

class IniDocument; // the lines of an INI file, as the engine reads them

// The operations every INI file object offers. Typed values are stored as text:
// integers in decimal, Booleans as "1" and "0", floating-point numbers and dates
// in the user's regional format; a read of text it cannot parse gives Default.
class TCustomIniFile {
public:
    static constexpr size_t MaxValueLength = 2047;

    explicit TCustomIniFile(std::wstring FileName);
    virtual ~TCustomIniFile() = default;

    const std::wstring& FileName() const { return FFileName; }

    std::wstring ReadString(std::wstring_view Section, std::wstring_view Ident, std::wstring_view Default) const;
    void WriteString(std::wstring_view Section, std::wstring_view Ident, std::wstring_view Value);

    // Decimal, or hexadecimal with "0x"; any other text gives Default.
    int ReadInteger(std::wstring_view Section, std::wstring_view Ident, int Default) const;
    void WriteInteger(std::wstring_view Section, std::wstring_view Ident, int Value);

    // Stored as "1" and "0"; read as an integer, anything but 0 is true.
    bool ReadBool(std::wstring_view Section, std::wstring_view Ident, bool Default) const;
    void WriteBool(std::wstring_view Section, std::wstring_view Ident, bool Value);

    double ReadFloat(std::wstring_view Section, std::wstring_view Ident, double Default) const;
    void WriteFloat(std::wstring_view Section, std::wstring_view Ident, double Value);
    double ReadDate(std::wstring_view Section, std::wstring_view Ident, double Default) const;
    void WriteDate(std::wstring_view Section, std::wstring_view Ident, double Value); // the date part

    bool SectionExists(std::wstring_view Section) const;
    bool ValueExists(std::wstring_view Section, std::wstring_view Ident) const;
    // The key names of a section (comment keys, those starting with ';', left out),
    // and the names of all sections, in file order.
    std::vector<std::wstring> ReadSection(std::wstring_view Section) const;
    std::vector<std::wstring> ReadSections() const;

    void DeleteKey(std::wstring_view Section, std::wstring_view Ident);
    void EraseSection(std::wstring_view Section);

protected:
    // Shows the document to a read; applies an edit (true: it changed something)
    // and takes the change to the file as the class does.
    virtual void View(const std::function<void(const IniDocument&)>& look) const = 0;
    virtual void Change(const std::function<bool(IniDocument&)>& edit) = 0;

    IniDocument LoadDocument() const;      // an unreadable file gives an empty document
    void SaveDocument(const IniDocument& document) const;
    [[noreturn]] void RaiseUnableToWrite(std::wstring_view reason = {}) const;

private:
    std::wstring FFileName;
};

// Reads the file at every read and replaces it at every write; nothing is cached.
class TIniFile : public TCustomIniFile {
public:
    // Only records the name; the file is created by the first write.
    explicit TIniFile(std::wstring FileName);

protected:
    void View(const std::function<void(const IniDocument&)>& look) const override;
    void Change(const std::function<bool(IniDocument&)>& edit) override;
};

// Loads the whole file on creation and writes it on UpdateFile only.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(std::wstring FileName);
    ~TMemIniFile() override;
    void UpdateFile();

protected:
    void View(const std::function<void(const IniDocument&)>& look) const override;
    void Change(const std::function<bool(IniDocument&)>& edit) override;

private:
    std::unique_ptr<IniDocument> FDocument;
};
