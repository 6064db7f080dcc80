#pragma once
// The log line store for a log written by several threads: readers share a
// lock, writers hold it alone. The lock guards the list; a record handed out
// stays valid after the lock is released, even across a Clear on another
// thread, because the caller shares its ownership.
#include <shared_mutex>

#include "core/QuillCore.LogLinesAbstract.h"

class TLogLinesMultiThreaded : public TAbstractLogLines {
public:
    ~TLogLinesMultiThreaded() override;

    PLogLine getItem(int32_t Index) override;
    void Clear() override;
    int32_t Count() override;
    int32_t CountFiltered(TLogVerbLvl Verbosity) override;
    int32_t Row2FilteredRow(int32_t Row, TLogVerbLvl Verbosity) override;
    int32_t Add(PLogLine Value) override;
    PLogLine AddNewLine(const std::wstring& Msg, TLogVerbLvl Level, bool Bold) override;
    void ReadFromStream(TQuillStream& Stream) override;
    void WriteToStream(TQuillStream& Stream) override;

private:
    int32_t AppendLocked(PLogLine Value); // the caller holds the write lock

    std::shared_mutex FLock;
};
