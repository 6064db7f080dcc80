#include "core/QuillCore.LogLinesS.h"

#include "core/QuillCore.Error.h"

TLogLinesSingleThreaded::~TLogLinesSingleThreaded() { Clear(); }

PLogLine TLogLinesSingleThreaded::getItem(int32_t Index) { return ItemAt(Index); }

void TLogLinesSingleThreaded::Clear() { FList.clear(); }

int32_t TLogLinesSingleThreaded::Count() { return CountIn(); }

int32_t TLogLinesSingleThreaded::Row2FilteredRow(int32_t Row, TLogVerbLvl Verbosity)
{
    return FilteredRowIn(Row, Verbosity);
}

int32_t TLogLinesSingleThreaded::Add(PLogLine Value)
{
    Assert(Value != nullptr, L"TLogLinesSingleThreaded.Add: Value cannot be nil");
    FList.push_back(std::move(Value));
    return CountIn() - 1;
}

PLogLine TLogLinesSingleThreaded::AddNewLine(const std::wstring& Msg, TLogVerbLvl Level, bool Bold)
{
    PLogLine line = NewLine(Msg, Level, Bold);
    Add(line);
    return line;
}
