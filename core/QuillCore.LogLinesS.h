#pragma once
// The log line store for a log used by one thread: no locking.
#include "core/QuillCore.LogLinesAbstract.h"

class TLogLinesSingleThreaded : public TAbstractLogLines {
public:
    TLogLinesSingleThreaded() = default;
    // A store that holds Lines.
    explicit TLogLinesSingleThreaded(std::vector<PLogLine> Lines) { AppendAllIn(Lines); }
    ~TLogLinesSingleThreaded() override;

    PLogLine getItem(int32_t Index) override;
    void Clear() override;
    int32_t Count() override;
    int32_t Row2FilteredRow(int32_t Row, TLogVerbLvl Verbosity) override;
    int32_t Add(PLogLine Value) override;
    PLogLine AddNewLine(const std::wstring& Msg, TLogVerbLvl Level, bool Bold) override;
};
