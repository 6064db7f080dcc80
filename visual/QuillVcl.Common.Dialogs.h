#pragma once
// Message boxes titled with the application's title. The text may carry the
// token "CRLF" for a line break.
#include <string>

// Shows a modal message box owned by the main window: title = application
// title, plus " - " and Caption when Caption is not empty; a negative Flags
// becomes the information icon. An empty Text shows nothing and gives 0;
// otherwise the result is the code of the button pressed.
int MessageGeneric(const std::wstring& Text, const std::wstring& Caption, int Flags);
// OK-only boxes with the warning or error icon, titled "Warning" or "Error"
// when Caption is empty.
void MessageWarning(const std::wstring& Text, const std::wstring& Caption = L"");
void MessageError(const std::wstring& Text, const std::wstring& Caption = L"");
