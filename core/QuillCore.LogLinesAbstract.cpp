#include "core/QuillCore.LogLinesAbstract.h"

#include "core/QuillCore.Checked.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.StreamBuff.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
const char* const kSignature = "TLogLines";
constexpr int64_t kLineCheckBytes = 8;
constexpr int64_t kSectionCheckBytes = 64;
constexpr int32_t kLinesPerBlock = 1024;
} // namespace

PLogLine TAbstractLogLines::ItemAt(int32_t Index) const
{
    if (Index < 0 || static_cast<size_t>(Index) >= FList.size())
        throw ERangeError(L"List index out of bounds (" + std::to_wstring(Index) + L")");
    return FList[static_cast<size_t>(Index)];
}

int32_t TAbstractLogLines::CountIn() const { return CheckedCast<int32_t>(FList.size()); }

int32_t TAbstractLogLines::CountFilteredIn(TLogVerbLvl Verbosity) const
{
    int32_t count = 0;
    for (const auto& line : FList)
        if (PassesVerbosity(line->Level, Verbosity)) ++count;
    return count;
}

int32_t TAbstractLogLines::FilteredRowIn(int32_t Row, TLogVerbLvl Verbosity) const
{
    int32_t passing = -1;
    for (size_t i = 0; i < FList.size(); ++i) {
        if (PassesVerbosity(FList[i]->Level, Verbosity) && ++passing == Row) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TAbstractLogLines::CountFiltered(TLogVerbLvl Verbosity) { return CountFilteredIn(Verbosity); }

PLogLine TAbstractLogLines::NewLine(const std::wstring& Msg, TLogVerbLvl Level, bool Bold)
{
    auto line = std::make_shared<RLogLine>();
    line->Msg = Msg;
    line->Level = Level;
    line->Bold = Bold;
    line->Time = platform::Now();
    return line;
}

void TAbstractLogLines::ReadFromStream(TQuillStream& Stream)
{
    std::vector<PLogLine> read;
    try {
        ReadSection(Stream, read);
    } catch (...) {
        AppendAll(std::move(read));
        throw;
    }
    AppendAll(std::move(read));
}

void TAbstractLogLines::WriteToStream(TQuillStream& Stream) { WriteSection(Stream, FList); }

std::vector<PLogLine> TAbstractLogLines::Snapshot() { return FList; }

std::vector<PLogLine> TAbstractLogLines::TakeAll() { return std::exchange(FList, {}); }

void TAbstractLogLines::AppendAll(std::vector<PLogLine> Lines) { AppendAllIn(Lines); }

void TAbstractLogLines::PutBackAtFront(std::vector<PLogLine> Lines) { PutBackAtFrontIn(Lines); }

void TAbstractLogLines::AppendAllIn(std::vector<PLogLine>& Lines)
{
    if (FList.empty()) FList = std::move(Lines);
    else FList.insert(FList.end(), std::make_move_iterator(Lines.begin()), std::make_move_iterator(Lines.end()));
}

void TAbstractLogLines::PutBackAtFrontIn(std::vector<PLogLine>& Lines)
{
    Lines.insert(Lines.end(), std::make_move_iterator(FList.begin()), std::make_move_iterator(FList.end()));
    FList = std::move(Lines);
}

void TAbstractLogLines::WriteSection(TQuillStream& Stream, const std::vector<PLogLine>& Lines)
{
    Stream.WriteHeader(kSignature, StreamVersion);
    Stream.WriteInteger(CheckedCast<int32_t>(Lines.size()));
    for (const auto& line : Lines) {
        Stream.WriteString(line->Msg);
        Stream.WriteInteger(static_cast<int32_t>(line->Level));
        Stream.WriteInteger(line->Indent);
        Stream.WriteBoolean(line->Bold);
        Stream.WriteDate(line->Time);
        Stream.WritePaddingValidation(kLineCheckBytes);
    }
    Stream.WritePaddingValidation(kSectionCheckBytes);
}

void TAbstractLogLines::ReadSection(TQuillStream& Stream, std::vector<PLogLine>& Lines)
{
    const uint16_t version = Stream.ReadHeader(kSignature);
    if (version == 0) return; // unusable header, already reported
    if (version != StreamVersion) throw EInOutError(L"Unsupported stream version.");

    // A damaged count cannot promise more lines than the rest of the file can hold.
    const int32_t count = Stream.ReadInteger();
    Stream.CheckItemsFit(count, MinLineRecordSize);
    Lines.reserve(Lines.size() + static_cast<size_t>(count)); // bounded by the file's size, checked above

    // The records are made in blocks, one allocation for many lines; each line
    // shares the ownership of its block, so a line handed out keeps it alive.
    std::shared_ptr<RLogLine[]> block;
    int32_t used = kLinesPerBlock;
    for (int32_t i = 0; i < count; ++i) {
        if (used == kLinesPerBlock) {
            block = std::make_shared<RLogLine[]>(static_cast<size_t>(std::min(kLinesPerBlock, count - i)));
            used = 0;
        }
        RLogLine& line = block[static_cast<size_t>(used++)];
        line.Msg = Stream.ReadString();
        line.Level = static_cast<TLogVerbLvl>(static_cast<uint8_t>(Stream.ReadInteger() & 0xFF));
        line.Indent = Stream.ReadInteger();
        line.Bold = Stream.ReadBoolean();
        line.Time = Stream.ReadDate();
        Stream.ReadPaddingValidation(kLineCheckBytes);
        Lines.emplace_back(block, &line);
    }
    Stream.ReadPaddingValidation(kSectionCheckBytes);
}
