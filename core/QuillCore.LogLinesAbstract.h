#pragma once
// The log line store: an ordered list of line records, appended at the end and
// read by index, with verbosity filtering and a binary stream form ("TLogLines",
// version 5). Two implementations: QuillCore.LogLinesS (one thread) and
// QuillCore.LogLinesM (locked, for logs written by several threads).
//
// Records are shared: a PLogLine handed out is the stored record itself, and it
// stays valid for as long as the caller holds it, even when the store is cleared
// meanwhile on another thread. Stored records are not changed after they were added.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/QuillCore.LogTypes.h"
#include "core/QuillCore.Types.h"

class TQuillStream;

// One log line. The message is kept in UTF-8, the form of the file, and decoded
// when it is read: a line loaded from a file points into the text of the block
// of lines it was read with (and the PLogLine of each shares that block), a
// line built here keeps a copy of its own. Records stay where they were made.
struct RLogLine {
    TLogVerbLvl Level = lvInfos;
    bool Bold = false;
    int32_t Indent = 0;
    TDateTime Time = 0;      // local time the line was added

    RLogLine() = default;
    RLogLine(const RLogLine&) = delete;
    RLogLine& operator=(const RLogLine&) = delete;

    // One line: line breaks were turned into blanks. Bytes that are not UTF-8 read as U+FFFD.
    std::wstring Msg() const;
    void SetMsg(std::wstring_view Text);
    // The message as stored; for a loaded line, the bytes of the file, kept as they were.
    std::string_view MsgUtf8() const { return FText; }

private:
    friend class TAbstractLogLines; // its loader points lines into the text of their block

    std::unique_ptr<char[]> FOwnText; // the text set by SetMsg
    std::string_view FText;
};
using PLogLine = std::shared_ptr<RLogLine>;

class TAbstractLogLines {
public:
    static constexpr uint16_t StreamVersion = 5;
    static constexpr int64_t MinLineRecordSize = 29; // a line record with an empty message

    TAbstractLogLines() = default;
    virtual ~TAbstractLogLines() = default;
    TAbstractLogLines(const TAbstractLogLines&) = delete;
    TAbstractLogLines& operator=(const TAbstractLogLines&) = delete;

    virtual PLogLine getItem(int32_t Index) = 0;
    PLogLine operator[](int32_t Index) { return getItem(Index); }
    virtual void Clear() = 0;
    virtual int32_t Count() = 0;
    virtual int32_t CountFiltered(TLogVerbLvl Verbosity);
    // The index of line number Row (from 0) among the lines passing Verbosity, or -1.
    virtual int32_t Row2FilteredRow(int32_t Row, TLogVerbLvl Verbosity) = 0;
    virtual int32_t Add(PLogLine Value) = 0;
    virtual PLogLine AddNewLine(const std::wstring& Msg, TLogVerbLvl Level, bool Bold) = 0;
    // Appends the lines of one "TLogLines" section; a header that does not match
    // reads nothing. The section is read before the store is touched, so what
    // the stream reports on the way may be logged into this very store. Lines
    // read before a damaged record are kept.
    void ReadFromStream(TQuillStream& Stream);
    virtual void WriteToStream(TQuillStream& Stream);
    // Writes Lines as one "TLogLines" section.
    static void WriteSection(TQuillStream& Stream, const std::vector<PLogLine>& Lines);

    // The lines at this moment, as one consistent copy.
    virtual std::vector<PLogLine> Snapshot();
    // Takes every line out in one step: a line added meanwhile is either taken
    // or stays in the store, never lost.
    virtual std::vector<PLogLine> TakeAll();
    // Appends Lines in their order, in one step.
    virtual void AppendAll(std::vector<PLogLine> Lines);
    // Puts lines taken earlier back before the lines added since, in one step.
    virtual void PutBackAtFront(std::vector<PLogLine> Lines);

protected:
    // The unlocked work shared by both stores.
    PLogLine ItemAt(int32_t Index) const;
    int32_t CountIn() const;
    int32_t CountFilteredIn(TLogVerbLvl Verbosity) const;
    int32_t FilteredRowIn(int32_t Row, TLogVerbLvl Verbosity) const;
    static PLogLine NewLine(const std::wstring& Msg, TLogVerbLvl Level, bool Bold);
    // Reads one section into Lines; touches no store.
    static void ReadSection(TQuillStream& Stream, std::vector<PLogLine>& Lines);
    void AppendAllIn(std::vector<PLogLine>& Lines);
    void PutBackAtFrontIn(std::vector<PLogLine>& Lines);

    std::vector<PLogLine> FList;
};
