#include "core/QuillCore.LogLinesAbstract.h"

#include "core/QuillCore.Checked.h"
#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.StreamBuff.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {
const char* const kSignature = "TLogLines";
constexpr int64_t kLineCheckBytes = 8;
constexpr int64_t kSectionCheckBytes = 64;
constexpr int32_t kLinesPerBlock = 1024;
constexpr size_t kTextPieceBytes = 64 * 1024;

// Lines read from a file together, and their messages' bytes in a few large
// pieces: a load makes a handful of allocations per thousand lines, not two a
// line. A line handed out shares the ownership of its block.
struct TLoadedBlock {
    explicit TLoadedBlock(size_t count) : Lines(std::make_unique<RLogLine[]>(count)) {}

    // Room for n bytes of text that will not move. A new piece is at least
    // pieceBytes long (the caller keeps that within what the file still holds).
    char* PlaceText(size_t n, size_t pieceBytes)
    {
        if (n > FLeft) {
            FLeft = std::max(n, pieceBytes);
            FText.push_back(std::make_unique_for_overwrite<char[]>(FLeft));
            FNext = FText.back().get();
        }
        char* at = FNext;
        FNext += n;
        FLeft -= n;
        return at;
    }

    std::unique_ptr<RLogLine[]> Lines;

private:
    std::vector<std::unique_ptr<char[]>> FText;
    char* FNext = nullptr;
    size_t FLeft = 0;
};
} // namespace

std::wstring RLogLine::Msg() const { return Utf8ToWide(FText); }

void RLogLine::SetMsg(std::wstring_view Text)
{
    const std::string bytes = WideToUtf8(Text);
    FOwnText = bytes.empty() ? nullptr : std::make_unique_for_overwrite<char[]>(bytes.size());
    if (!bytes.empty()) std::memcpy(FOwnText.get(), bytes.data(), bytes.size());
    FText = {FOwnText.get(), bytes.size()};
}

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
    line->SetMsg(Msg);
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
        Stream.WriteStringA(line->MsgUtf8()); // the UTF-8 form WriteString gives text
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

    std::shared_ptr<TLoadedBlock> block;
    int32_t used = kLinesPerBlock;
    for (int32_t i = 0; i < count; ++i) {
        if (used == kLinesPerBlock) {
            block = std::make_shared<TLoadedBlock>(static_cast<size_t>(std::min(kLinesPerBlock, count - i)));
            used = 0;
        }
        RLogLine& line = block->Lines[static_cast<size_t>(used++)];
        const uint32_t n = Stream.ReadStringLength();
        const auto pieceBytes = static_cast<size_t>(std::min<int64_t>(kTextPieceBytes, Stream.Size() - Stream.Position()));
        char* text = block->PlaceText(n, pieceBytes);
        Stream.ReadBuffer(text, n);
        line.FText = {text, n};
        line.Level = static_cast<TLogVerbLvl>(static_cast<uint8_t>(Stream.ReadInteger() & 0xFF));
        line.Indent = Stream.ReadInteger();
        line.Bold = Stream.ReadBoolean();
        line.Time = Stream.ReadDate();
        Stream.ReadPaddingValidation(kLineCheckBytes);
        Lines.emplace_back(block, &line);
    }
    Stream.ReadPaddingValidation(kSectionCheckBytes);
}
