#pragma once
// Our INI file engine. A read sees the file as it is now (a change made by
// another program since the last read is seen), unless it is made inside a read
// bracket (BeginRead ... EndRead), whose reads all see the file as its first
// read did. Each write replaces the file at once, unless it is made inside a
// write bracket (BeginUpdate ... EndUpdate), which writes the file once at its end. The reading rules are those of the Windows profile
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
    // An edit of the document; true when it changed something. It owns what it
    // needs, so that it can be applied again later.
    using Edit = std::function<bool(IniDocument&)>;
    // Shows the document to a read; applies an edit and takes the change to the
    // file as the class does.
    virtual void View(const std::function<void(const IniDocument&)>& look) const = 0;
    virtual void Change(Edit edit) = 0;

    IniDocument LoadDocument() const; // an unreadable file gives an empty document
    // The document of the file's bytes (Read: they could be read).
    IniDocument DocumentOf(bool Read, const std::string& Bytes) const;
    // Replaces the file with the document; returns the bytes written.
    std::string SaveDocument(const IniDocument& document) const;
    [[noreturn]] void RaiseUnableToWrite(std::wstring_view reason = {}) const;

private:
    std::wstring FFileName;
};

// Reads see the file as it is now and writes go to the file at once. The parsed
// text is kept, and the file is parsed again only when its bytes differ from
// those it was parsed from or written with.
class TIniFile : public TCustomIniFile {
public:
    // Only records the name; the file is created by the first write.
    explicit TIniFile(std::wstring FileName);
    ~TIniFile() override;

    // A write bracket: the writes between BeginUpdate and the matching EndUpdate
    // are kept and written in one replacement of the file by EndUpdate (reads see
    // them at once). A change another program makes meanwhile is kept: the edits
    // are applied again on top of it. Brackets nest; the outermost one writes.
    // Call EndUpdate also when an error ends the writes, so that what was set is written.
    void BeginUpdate();
    void EndUpdate();

    // A read bracket: the reads between BeginRead and the matching EndRead see
    // the file as the first of them read it, so a group of settings read
    // together (a form's state) costs one read of the file and comes from one
    // version of it. A write inside reads the file anew, so another program's
    // change is never written over. Brackets nest. See TIniReadBracket.
    void BeginRead();
    void EndRead();

protected:
    void View(const std::function<void(const IniDocument&)>& look) const override;
    void Change(Edit edit) override;

private:
    // The document as the file holds it now (or as the read bracket's first
    // read saw it, when Snapshot allows), plus pending edits.
    IniDocument& Current(bool Snapshot) const;
    void Flush(); // writes the document
    mutable std::unique_ptr<IniDocument> FCache;
    mutable std::string FBytes;     // what FCache was parsed from (or written as)
    mutable bool FCacheRead = false; // FBytes came from the file (it was readable)
    std::vector<Edit> FPending; // edits inside a bracket, not written yet
    int FUpdateDepth = 0;
    int FReadDepth = 0;
    mutable bool FSnapshotTaken = false; // the read bracket's first read happened
};

// Holds a read bracket of Ini for as long as it lives.
class TIniReadBracket {
public:
    explicit TIniReadBracket(TIniFile& Ini) : FIni(Ini) { FIni.BeginRead(); }
    ~TIniReadBracket() { FIni.EndRead(); }
    TIniReadBracket(const TIniReadBracket&) = delete;
    TIniReadBracket& operator=(const TIniReadBracket&) = delete;

private:
    TIniFile& FIni;
};

// Loads the whole file on creation and writes it on UpdateFile only.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(std::wstring FileName);
    ~TMemIniFile() override;
    void UpdateFile();

protected:
    // The document of Text instead of the file's bytes (for files that a
    // subclass reads by rules of its own); UpdateFile writes it to FileName,
    // starting with the UTF-8 byte order mark when ByteOrderMark.
    TMemIniFile(std::wstring FileName, std::wstring_view Text, bool ByteOrderMark);
    void View(const std::function<void(const IniDocument&)>& look) const override;
    void Change(Edit edit) override;

private:
    std::unique_ptr<IniDocument> FDocument;
};
