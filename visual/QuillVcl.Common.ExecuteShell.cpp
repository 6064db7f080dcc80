#include "visual/QuillVcl.Common.ExecuteShell.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.ComApartment.h"
#include "visual/QuillVcl.Common.Dialogs.h"
#include "visual/QuillVcl.Common.IO.h"

namespace {

void RequireFile(const wchar_t* routine, const std::wstring& fileName)
{
    if (!platform::FileExists(fileName, true))
        throw EInOutError(std::wstring(routine) + L": file not found: " + fileName);
}

// ShellExecuteW answers with a number that only pretends to be a handle.
int ShellAnswer(HINSTANCE answer) { return static_cast<int>(reinterpret_cast<INT_PTR>(answer)); }

} // namespace

std::wstring ShellErrorText(int Answer, const std::wstring& FileName)
{
    switch (Answer) {
    case 0: return L"The operating system is out of memory or resources.";
    case 2: return L"File not found: " + FileName;
    case 3: return L"Path not found!";
    case 5: return L"The operating system denied access! Do you have admin rights?";
    case 8: return L"Out of memory!";
    case 12: return L"Application was designed for a different operating system.";
    case 13: return L"Application was designed for MS-DOS 4.0.";
    case 15: return L"Attempt to load a real-mode program.";
    case 16: return L"Attempt to load a second instance of an application with non-readonly data segments.";
    case 19: return L"Attempt to load a compressed application file.";
    case 20: return L"Dynamic-link library (DLL) file failure.";
    case 26: return L"A sharing violation occurred!";
    case 27: return L"The file name association is incomplete or invalid!";
    case 28: return L"The DDE transaction could not be completed because the request timed out!";
    case 29: return L"The DDE transaction failed!";
    case 30: return L"The DDE transaction could not be completed because other DDE transactions were being processed!";
    case 31: return L"There is no application associated with the given file name extension!";
    case 32: return L"The specified DLL was not found!";
    default: return L"ShellExecute error " + std::to_wstring(Answer);
    }
}

bool ExecuteFile(const std::wstring& FileName, const std::wstring& Params, bool ReportErrors, int WindowState)
{
    RequireFile(L"ExecuteFile", FileName);
    const std::wstring workFolder = ExtractFolder(FileName, true);
    TComApartment apartment;
    const int answer = ShellAnswer(ShellExecuteW(nullptr, L"open", FileName.c_str(), Params.c_str(),
                                                 workFolder.empty() ? nullptr : workFolder.c_str(), WindowState));
    if (answer > 32) return true;
    if (ReportErrors) MessageError(ShellErrorText(answer, FileName));
    return false;
}

bool ExecuteAsAdmin(const std::wstring& FileName, const std::wstring& Params, THandle ParentWnd)
{
    RequireFile(L"ExecuteAsAdmin", FileName);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = static_cast<HWND>(ParentWnd);
    info.lpVerb = L"runas";
    info.lpFile = FileName.c_str();
    info.lpParameters = Params.c_str();
    info.nShow = SW_SHOWNORMAL;
    TComApartment apartment;
    return ShellExecuteExW(&info) != FALSE;
}

bool ExecuteExplorerSelect(const std::wstring& FileName)
{
    RequireFile(L"ExecuteExplorerSelect", FileName);
    TComApartment apartment;
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(FileName.c_str());
    if (!item) return false;
    const HRESULT answer = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    ILFree(item);
    return answer == S_OK;
}

// (Not called Folder here: the shell headers declare a type of that name.)
void ExploreFolder(const std::wstring& FolderPath)
{
    if (FolderPath.empty() || !DirectoryExistMsg(FolderPath)) return;
    TComApartment apartment;
    ShellExecuteW(nullptr, L"explore", FolderPath.c_str(), nullptr, nullptr, SW_SHOW);
}
