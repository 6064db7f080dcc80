#pragma once
// The log line store for a log written by several threads: readers share a
// lock, writers hold it alone. The lock guards the list; a record handed out
// stays valid after the lock is released, even across a Clear on another
// thread, because the caller shares its ownership.
#include <condition_variable>
#include <mutex>

#include "core/QuillCore.LogLinesAbstract.h"

// Many readers or one writer; a waiting writer holds new readers back, so a
// stream of readers cannot starve it. Built on a mutex and a condition
// variable: std::shared_mutex of the mingw-w64 runtime, run under Wine, let
// two writers in at once in our stress test.
class TReadWriteLock {
public:
    void lock()
    {
        std::unique_lock guard(FMutex);
        ++FWritersWaiting;
        FChanged.wait(guard, [this] { return !FWriting && FReaders == 0; });
        --FWritersWaiting;
        FWriting = true;
    }
    void unlock()
    {
        {
            std::lock_guard guard(FMutex);
            FWriting = false;
        }
        FChanged.notify_all();
    }
    void lock_shared()
    {
        std::unique_lock guard(FMutex);
        FChanged.wait(guard, [this] { return !FWriting && FWritersWaiting == 0; });
        ++FReaders;
    }
    void unlock_shared()
    {
        bool last;
        {
            std::lock_guard guard(FMutex);
            last = --FReaders == 0;
        }
        if (last) FChanged.notify_all();
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    int FReaders = 0;
    int FWritersWaiting = 0;
    bool FWriting = false;
};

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
    void WriteToStream(TQuillStream& Stream) override;
    std::vector<PLogLine> Snapshot() override;
    std::vector<PLogLine> TakeAll() override;
    void AppendAll(std::vector<PLogLine> Lines) override;
    void PutBackAtFront(std::vector<PLogLine> Lines) override;

private:
    int32_t AppendLocked(PLogLine Value); // the caller holds the write lock

    TReadWriteLock FLock;
};
