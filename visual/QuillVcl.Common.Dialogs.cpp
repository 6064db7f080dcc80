#include <windows.h>

#include "visual/QuillVcl.Common.Dialogs.h"

#include "core/QuillCore.h"
#include "toolkit/Toolkit.h"

int MessageGeneric(const std::wstring& Text, const std::wstring& Caption, int Flags)
{
    if (Text.empty()) return 0;
    std::wstring title = Application->Title();
    if (!Caption.empty()) title += L" - " + Caption;
    if (Flags < 0) Flags = MB_ICONINFORMATION;
    return Application->MessageBox(CRLFToEnter(Text), title, Flags);
}

void MessageWarning(const std::wstring& Text, const std::wstring& Caption)
{
    MessageGeneric(Text, Caption.empty() ? L"Warning" : Caption, MB_ICONWARNING);
}

void MessageError(const std::wstring& Text, const std::wstring& Caption)
{
    MessageGeneric(Text, Caption.empty() ? L"Error" : Caption, MB_ICONERROR);
}
