#include "core/QuillCore.LogLinesM.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

#include "core/QuillCore.Error.h"

using ReadLock = std::shared_lock<TReadWriteLock>;
using WriteLock = std::unique_lock<TReadWriteLock>;

TLogLinesMultiThreaded::~TLogLinesMultiThreaded() { Clear(); }

PLogLine TLogLinesMultiThreaded::getItem(int32_t Index)
{
    ReadLock lock(FLock);
    return ItemAt(Index);
}

void TLogLinesMultiThreaded::Clear()
{
    WriteLock lock(FLock);
    FList.clear(); // records still held by readers live on until those let go
}

int32_t TLogLinesMultiThreaded::Count()
{
    ReadLock lock(FLock);
    return CountIn();
}

int32_t TLogLinesMultiThreaded::CountFiltered(TLogVerbLvl Verbosity)
{
    ReadLock lock(FLock);
    return CountFilteredIn(Verbosity);
}

int32_t TLogLinesMultiThreaded::Row2FilteredRow(int32_t Row, TLogVerbLvl Verbosity)
{
    ReadLock lock(FLock);
    return FilteredRowIn(Row, Verbosity);
}

int32_t TLogLinesMultiThreaded::AppendLocked(PLogLine Value)
{
    FList.push_back(std::move(Value));
    return CountIn() - 1;
}

int32_t TLogLinesMultiThreaded::Add(PLogLine Value)
{
    Assert(Value != nullptr, L"TLogLinesMultiThreaded.Add: Value cannot be nil");
    WriteLock lock(FLock);
    return AppendLocked(std::move(Value));
}

PLogLine TLogLinesMultiThreaded::AddNewLine(const std::wstring& Msg, TLogVerbLvl Level, bool Bold)
{
    PLogLine line = NewLine(Msg, Level, Bold); // built before the lock is taken
    WriteLock lock(FLock);
    AppendLocked(line);
    return line;
}

void TLogLinesMultiThreaded::WriteToStream(TQuillStream& Stream)
{
    ReadLock lock(FLock);
    WriteSection(Stream, FList);
}

std::vector<PLogLine> TLogLinesMultiThreaded::Snapshot()
{
    ReadLock lock(FLock);
    return FList;
}

std::vector<PLogLine> TLogLinesMultiThreaded::TakeAll()
{
    WriteLock lock(FLock);
    return std::exchange(FList, {});
}

void TLogLinesMultiThreaded::AppendAll(std::vector<PLogLine> Lines)
{
    WriteLock lock(FLock);
    AppendAllIn(Lines);
}

void TLogLinesMultiThreaded::PutBackAtFront(std::vector<PLogLine> Lines)
{
    WriteLock lock(FLock);
    PutBackAtFrontIn(Lines);
}
