#include "core/QuillCore.LogTypes.h"

#include "core/QuillCore.Error.h"

std::wstring Verbosity2String(TLogVerbLvl Level)
{
    switch (Level) {
    case lvDebug: return L"Debug";
    case lvVerbose: return L"Verbose";
    case lvHints: return L"Hints";
    case lvInfos: return L"Info";
    case lvImportant: return L"Important";
    case lvWarnings: return L"Warnings";
    case lvErrors: return L"Errors";
    }
    throw EQuillError(L"Invalid verbosity");
}
