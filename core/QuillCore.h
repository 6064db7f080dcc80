#pragma once
// Small stateless text routines shared by every unit: replacements around line
// breaks, character tests and positions. Positions count from 1, as the callers
// count them; 0 means "not found".
#include <string>
#include <string_view>
#include <vector>

// Every occurrence of OldPattern replaced by NewPattern, without regard to case.
std::wstring ReplaceString(std::wstring_view S, std::wstring_view OldPattern, std::wstring_view NewPattern);

// Every CR LF pair, then every remaining CR, then every remaining LF replaced by NewText.
std::wstring ReplaceEnters(std::wstring_view S, std::wstring_view NewText);
// The lines of a text: each ends at CR LF, a lone CR or a lone LF; empty lines
// in between are kept, a final line break starts no empty line.
std::vector<std::wstring> TextLines(std::wstring_view S);

// S without its final line break (at most two characters, each CR or LF).
std::wstring RemoveLastEnter(std::wstring_view S);

// Every character above 255 replaced by ReplaceWith.
std::wstring ReplaceUnicodeChars(std::wstring_view S, wchar_t ReplaceWith);

// Every CR not directly followed by LF replaced by Replacement.
std::wstring ReplaceLonelyCR(std::wstring_view S, std::wstring_view Replacement);

// Every LF not directly preceded by CR replaced by Replacement.
std::wstring ReplaceLonelyLF(std::wstring_view S, std::wstring_view Replacement);

// Line breaks as a visible token and back: CR LF <-> " CRLF ".
std::wstring EnterToCRLF(std::wstring_view S);
std::wstring CRLFToEnter(std::wstring_view S);

// The characters from position From to position To, both included (clamped to S).
std::wstring CopyTo(std::wstring_view S, long long From, long long To);

// The first or last character as a one-character text; empty for an empty S.
std::wstring FirstChar(std::wstring_view S);
std::wstring LastChar(std::wstring_view S);

// Position of SubStr in S, comparing the letters a to z without regard to case.
size_t PosInsensitive(std::wstring_view SubStr, std::wstring_view S);

// Position of the last Ch in S.
size_t LastPos(wchar_t Ch, std::wstring_view S);

// Letter case helpers. AsciiUpper touches only a to z; SameText folds the common
// alphabets (Latin, Greek, Cyrillic) the same way on every platform.
std::wstring AsciiUpper(std::wstring_view S);
bool SameTextAscii(std::wstring_view A, std::wstring_view B);
wchar_t FoldCase(wchar_t c);
bool SameText(std::wstring_view A, std::wstring_view B);

// ---- Numbers and dates as settings store them ----
// Integers are decimal, or hexadecimal with the prefix "0x" (up to 8 digits, taken
// as the 32-bit pattern). Floating-point numbers and dates use the user's regional
// decimal separator and short date format. The Try routines accept nothing else:
// no blanks, no trailing text.
bool TryStrToInt(std::wstring_view S, int& Value);
std::wstring FloatToStr(double Value); // the shortest text that reads back exactly
bool TryStrToFloat(std::wstring_view S, double& Value);

// A date-time counts days since 30 December 1899; the time of day is the fraction.
std::wstring DateToStr(double Date); // the date part only
bool TryStrToDate(std::wstring_view S, double& Date);
double EncodeDate(int Year, int Month, int Day);
void DecodeDate(double Date, int& Year, int& Month, int& Day);
