#pragma once
// Every conversion between our text (std::wstring) and bytes lives here.
// std::wstring is UTF-16 on Windows and UTF-32 on POSIX; the UTF-16 forms below
// are what files and streams store on both sides.
#include <string>
#include <string_view>

// UTF-8. Invalid input sequences become U+FFFD.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// UTF-16 code units, whatever the width of wchar_t.
std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view units);

// The system's ANSI code page (Windows-1252 on POSIX). Characters the code page
// lacks become '?'.
std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view bytes);
