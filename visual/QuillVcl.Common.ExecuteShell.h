#pragma once
// Starting files and opening folders through the Windows shell.
#include <string>

#include "toolkit/Types.h"

// Opens the file with the shell's "open" verb in the file's folder. True when
// the shell reports success; otherwise, with ReportErrors, an error box says
// why. A missing file raises EInOutError before the shell is asked.
// WindowState is a show command (1 = normal).
bool ExecuteFile(const std::wstring& FileName, const std::wstring& Params = L"", bool ReportErrors = true,
                 int WindowState = 1);

// What an error box says for a shell answer of 32 or less.
std::wstring ShellErrorText(int Answer, const std::wstring& FileName);

// Runs the file with the "runas" verb, which asks the user for elevation.
// True when the shell started it (a declined prompt gives false); shows
// nothing itself. A missing file raises EInOutError.
bool ExecuteAsAdmin(const std::wstring& FileName, const std::wstring& Params, THandle ParentWnd);

// Opens Explorer on the file's folder with the file selected. True when the
// shell answered success. A missing file raises EInOutError.
bool ExecuteExplorerSelect(const std::wstring& FileName);

// Opens the folder in Explorer; a missing folder is reported in an error box.
void ExploreFolder(const std::wstring& Folder);
