// Writes a log with every kind of line through TLogViewer::SaveAsRtf, and the
// log's own text beside it (UTF-8), for check_rtf.py to compare through unrtf.
//   rtf_export.exe OUT.rtf OUT.txt
#include <windows.h>

#include <cstdio>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.TextFile.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Common.LogViewer.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: rtf_export OUT.rtf OUT.txt\n", stderr);
        return 2;
    }
    try {
        Application->Initialize();
        auto* viewer = new TLogViewer(Application);
        TRamLog& log = *viewer->RamLog();
        log.AddDebug(L"debug line");
        log.AddVerb(L"verbose line");
        log.AddHint(L"hint line");
        log.AddInfo(L"info line");
        log.AddImpo(L"important line");
        log.AddWarn(L"warning line");
        log.AddError(L"error line");
        log.AddBold(L"bold line");
        log.AddEmptyRow();
        log.AddInfo(L"braces {like} this and back\\slashes \\par {\\b not bold}");
        log.AddInfo(L"  two leading blanks,  two inner, one trailing ");
        log.AddInfo(L"tab\there and <html> &amp; \"quotes\"");
        log.AddInfo(L"caf\u00e9 na\u00efve \u00fcber \u0416\u0443\u043a \u03a9");
        log.AddInfo(L"\u4f60\u597d\u4e16\u754c CJK \u65e5\u672c\u8a9e");
        log.AddInfo(L"outside the BMP: \U0001F600 and \U00010348 end");
        log.AddInfo(L"?question marks? after \u00e9?x");
        viewer->SaveAsRtf(argv[1]);
        StringToFile(argv[2], log.GetAsText(), true, wpNone);
        return 0;
    }
    catch (const std::exception& e) {
        std::fprintf(stderr, "rtf_export: %s\n", e.what());
        return 1;
    }
}
