#include "core/QuillCore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/Platform.h"

namespace {

// Replaces every (case-sensitive) occurrence of pattern.
std::wstring ReplaceExact(std::wstring_view s, std::wstring_view pattern, std::wstring_view replacement)
{
    std::wstring out;
    out.reserve(s.size());
    size_t start = 0;
    for (size_t hit; (hit = s.find(pattern, start)) != std::wstring_view::npos; start = hit + pattern.size()) {
        out.append(s.substr(start, hit - start));
        out.append(replacement);
    }
    out.append(s.substr(start));
    return out;
}

bool IsLineBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

} // namespace

wchar_t FoldCase(wchar_t c)
{
    const auto u = static_cast<unsigned>(c);
    if (u >= L'a' && u <= L'z') return static_cast<wchar_t>(u - 0x20);
    if (u < 0xE0) return c;
    if (u <= 0xFE && u != 0xF7) return static_cast<wchar_t>(u - 0x20);      // Latin-1
    if (u == 0xFF) return static_cast<wchar_t>(0x178);
    if (u >= 0x100 && u <= 0x17F) {                                         // Latin Extended-A
        const bool oddUpper = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (u == 0x130 || u == 0x131 || u == 0x138 || u == 0x149 || u == 0x17F) return c;
        return static_cast<wchar_t>(oddUpper ? ((u & 1) ? u : u - 1) : (u & ~1u));
    }
    if (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2) return static_cast<wchar_t>(u - 0x20); // Greek
    if (u >= 0x430 && u <= 0x44F) return static_cast<wchar_t>(u - 0x20);   // Cyrillic
    if (u >= 0x450 && u <= 0x45F) return static_cast<wchar_t>(u - 0x50);
    return c;
}

bool SameText(std::wstring_view A, std::wstring_view B)
{
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](wchar_t a, wchar_t b) { return FoldCase(a) == FoldCase(b); });
}

std::wstring AsciiUpper(std::wstring_view S)
{
    std::wstring out(S);
    for (auto& c : out)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 0x20);
    return out;
}

bool SameTextAscii(std::wstring_view A, std::wstring_view B) { return AsciiUpper(A) == AsciiUpper(B); }

std::wstring ReplaceString(std::wstring_view S, std::wstring_view OldPattern, std::wstring_view NewPattern)
{
    if (OldPattern.empty()) return std::wstring(S);
    std::wstring folded(S), pattern(OldPattern);
    for (auto& c : folded) c = FoldCase(c);
    for (auto& c : pattern) c = FoldCase(c);
    std::wstring out;
    size_t start = 0;
    for (size_t hit; (hit = folded.find(pattern, start)) != std::wstring::npos; start = hit + pattern.size()) {
        out.append(S.substr(start, hit - start));
        out.append(NewPattern);
    }
    out.append(S.substr(start));
    return out;
}

std::vector<std::wstring> TextLines(std::wstring_view S)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] != L'\r' && S[i] != L'\n') continue;
        lines.emplace_back(S.substr(start, i - start));
        if (S[i] == L'\r' && i + 1 < S.size() && S[i + 1] == L'\n') ++i;
        start = i + 1;
    }
    if (start < S.size()) lines.emplace_back(S.substr(start));
    return lines;
}

std::wstring ReplaceEnters(std::wstring_view S, std::wstring_view NewText)
{
    std::wstring out;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == L'\r' && i + 1 < S.size() && S[i + 1] == L'\n') ++i;
        if (IsLineBreak(S[i]))
            out.append(NewText);
        else
            out += S[i];
    }
    return out;
}

std::wstring RemoveLastEnter(std::wstring_view S)
{
    for (int removed = 0; removed < 2 && !S.empty() && IsLineBreak(S.back()); ++removed) S.remove_suffix(1);
    return std::wstring(S);
}

std::wstring ReplaceUnicodeChars(std::wstring_view S, wchar_t ReplaceWith)
{
    std::wstring out(S);
    for (auto& c : out)
        if (static_cast<unsigned long>(c) > 255) c = ReplaceWith;
    return out;
}

std::wstring ReplaceLonelyCR(std::wstring_view S, std::wstring_view Replacement)
{
    std::wstring out;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == L'\r' && (i + 1 == S.size() || S[i + 1] != L'\n'))
            out.append(Replacement);
        else
            out += S[i];
    }
    return out;
}

std::wstring ReplaceLonelyLF(std::wstring_view S, std::wstring_view Replacement)
{
    std::wstring out;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == L'\n' && (i == 0 || S[i - 1] != L'\r'))
            out.append(Replacement);
        else
            out += S[i];
    }
    return out;
}

std::wstring EnterToCRLF(std::wstring_view S) { return ReplaceExact(S, L"\r\n", L" CRLF "); }

std::wstring CRLFToEnter(std::wstring_view S)
{
    std::wstring out = ReplaceExact(S, L"CRLF ", L"CRLF");
    out = ReplaceExact(out, L" CRLF", L"CRLF");
    return ReplaceExact(out, L"CRLF", L"\r\n");
}

std::wstring CopyTo(std::wstring_view S, long long From, long long To)
{
    From = std::max(From, 1LL);
    To = std::min(To, static_cast<long long>(S.size()));
    if (To < From) return {};
    return std::wstring(S.substr(static_cast<size_t>(From - 1), static_cast<size_t>(To - From + 1)));
}

std::wstring FirstChar(std::wstring_view S) { return S.empty() ? std::wstring() : std::wstring(1, S.front()); }

std::wstring LastChar(std::wstring_view S) { return S.empty() ? std::wstring() : std::wstring(1, S.back()); }

size_t PosInsensitive(std::wstring_view SubStr, std::wstring_view S)
{
    if (SubStr.empty()) return 0;
    const size_t hit = AsciiUpper(S).find(AsciiUpper(SubStr));
    return hit == std::wstring::npos ? 0 : hit + 1;
}

size_t LastPos(wchar_t Ch, std::wstring_view S)
{
    const size_t hit = S.rfind(Ch);
    return hit == std::wstring_view::npos ? 0 : hit + 1;
}

// ---- Numbers and dates as settings store them ----

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// ASCII text for std::from_chars; false when S holds anything else.
bool ToAscii(std::wstring_view s, std::string& out)
{
    out.clear();
    for (wchar_t c : s) {
        if (c <= 0 || c > 127) return false;
        out += static_cast<char>(c);
    }
    return true;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

constexpr long long kDaysFrom1899To1970 = 25569;

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// A run of one format letter in the short date format ("dd", "M", "yyyy").
struct DateToken {
    wchar_t letter; // 'd', 'M', 'y', or 0 for literal text
    std::wstring text;
};

std::vector<DateToken> TokenizeDateFormat(std::wstring_view format)
{
    std::vector<DateToken> tokens;
    for (size_t i = 0; i < format.size();) {
        const wchar_t c = format[i];
        if (c == L'd' || c == L'M' || c == L'y') {
            size_t end = i;
            while (end < format.size() && format[end] == c) ++end;
            tokens.push_back({c, std::wstring(format.substr(i, end - i))});
            i = end;
        } else if (c == L'\'') { // quoted literal text
            const size_t end = format.find(L'\'', i + 1);
            const size_t stop = end == std::wstring_view::npos ? format.size() : end;
            tokens.push_back({0, std::wstring(format.substr(i + 1, stop - i - 1))});
            i = stop + 1;
        } else {
            tokens.push_back({0, std::wstring(1, c)});
            ++i;
        }
    }
    return tokens;
}

std::wstring Padded(int value, size_t width)
{
    std::wstring digits = std::to_wstring(value);
    return std::wstring(digits.size() < width ? width - digits.size() : 0, L'0') + digits;
}

} // namespace

bool TryStrToInt(std::wstring_view S, int& Value)
{
    std::string text;
    if (!ToAscii(S, text) || text.empty()) return false;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (text.size() > 10) return false;
        std::uint32_t bits = 0;
        const auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), bits, 16);
        if (ec != std::errc() || end != text.data() + text.size()) return false;
        Value = static_cast<int>(static_cast<std::int32_t>(bits));
        return true;
    }
    const char* begin = text.data() + (text[0] == '+' && text.size() > 1 && text[1] != '-' ? 1 : 0);
    int parsed = 0;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), parsed, 10);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    Value = parsed;
    return true;
}

std::wstring FloatToStr(double Value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    std::wstring text(buffer, result.ptr);
    for (auto& c : text)
        if (c == L'.') c = platform::DecimalSeparator();
    return text;
}

bool TryStrToFloat(std::wstring_view S, double& Value)
{
    // Only digits, one decimal separator, an exponent and signs where they belong.
    const wchar_t separator = platform::DecimalSeparator();
    std::string text;
    bool digits = false, point = false, exponent = false;
    for (size_t i = 0; i < S.size(); ++i) {
        const wchar_t c = S[i];
        const bool signAllowed = i == 0 || (exponent && (S[i - 1] == L'e' || S[i - 1] == L'E'));
        if (IsDigit(c)) {
            digits = true;
            text += static_cast<char>(c);
        } else if (c == separator && !point && !exponent) {
            point = true;
            text += '.';
        } else if ((c == L'e' || c == L'E') && digits && !exponent) {
            exponent = true;
            text += 'e';
        } else if ((c == L'+' || c == L'-') && signAllowed) {
            if (c == L'-') text += '-';
        } else {
            return false;
        }
    }
    if (!digits) return false;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    Value = parsed;
    return true;
}

double EncodeDate(int Year, int Month, int Day)
{
    return static_cast<double>(DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) +
                               kDaysFrom1899To1970);
}

void DecodeDate(double Date, int& Year, int& Month, int& Day)
{
    // The date part of a date-time is its integral part (toward zero).
    long long z = static_cast<long long>(std::trunc(Date)) - kDaysFrom1899To1970 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    Year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (Month <= 2));
}

std::wstring DateToStr(double Date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    std::wstring out;
    for (const auto& token : TokenizeDateFormat(platform::ShortDateFormat())) {
        const size_t width = token.text.size();
        switch (token.letter) {
        case L'd': out += Padded(day, std::min<size_t>(width, 2)); break;
        case L'M': out += Padded(month, std::min<size_t>(width, 2)); break;
        case L'y': out += width <= 2 ? Padded(year % 100, 2) : Padded(year, 4); break;
        default: out += token.text;
        }
    }
    return out;
}

bool TryStrToDate(std::wstring_view S, double& Date)
{
    int year = -1, month = -1, day = -1;
    bool twoDigitYear = false;
    size_t pos = 0;
    for (const auto& token : TokenizeDateFormat(platform::ShortDateFormat())) {
        if (token.letter == 0) {
            if (S.substr(pos, token.text.size()) != token.text) return false;
            pos += token.text.size();
            continue;
        }
        const size_t maxDigits = token.letter == L'y' ? 4 : 2;
        size_t end = pos;
        while (end < S.size() && end - pos < maxDigits && IsDigit(S[end])) ++end;
        if (end == pos) return false;
        const int number = std::stoi(std::wstring(S.substr(pos, end - pos)));
        if (token.letter == L'd') day = number;
        if (token.letter == L'M') month = number;
        if (token.letter == L'y') {
            year = number;
            twoDigitYear = end - pos <= 2;
        }
        pos = end;
    }
    if (pos != S.size() || year < 0 || month < 1 || month > 12 || day < 1) return false;
    if (twoDigitYear) {
        // The century that puts the year within 50 years of today.
        int thisYear = 0, m = 0, d = 0;
        DecodeDate(platform::Now(), thisYear, m, d);
        year += thisYear - thisYear % 100;
        if (year > thisYear + 50) year -= 100;
        if (year <= thisYear - 50) year += 100;
    }
    if (year < 1 || year > 9999 || day > DaysInMonth(year, month)) return false;
    Date = EncodeDate(year, month, day);
    return true;
}
