#include "visual/QuillVcl.Common.Clipboard.h"

#include <windows.h>

#include "toolkit/Clipbrd.h"

bool StringToClipboard(const std::wstring& Value, int Attempts)
{
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        try {
            Clipboard().SetAsText(Value);
            return true;
        }
        catch (const EClipboardError&) {
            if (attempt < Attempts) Sleep(30);
        }
    }
    return false;
}
