#include "core/QuillCore.h"

#include <algorithm>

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
