#include "core/QuillCore.Encoding.h"

#include "core/platform/Platform.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls emit(codePoint) for each character of text; lone surrogates (possible
// only with a 16-bit wchar_t) become U+FFFD.
template <class Emit>
void ForEachCodePoint(std::wstring_view text, Emit emit)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                char32_t low = static_cast<char32_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    emit(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
            if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
        }
        else {
            if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
        }
        emit(c);
    }
}

void AppendWide(std::wstring& out, char32_t c)
{
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}

// Decodes one UTF-8 sequence at bytes[i]; advances i. Returns U+FFFD for an
// invalid, overlong or truncated sequence (consuming one byte).
char32_t DecodeUtf8(std::string_view bytes, size_t& i, bool& valid)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    valid = true;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; c = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; c = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; c = b0 & 0x07; min = 0x10000; }
    else { valid = false; ++i; return kReplacement; }
    if (i + extra >= bytes.size()) { // truncated at the end
        valid = false;
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) { valid = false; ++i; return kReplacement; }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        valid = false;
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

} // namespace

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        }
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    });
    return out;
}

std::wstring Utf8ToWide(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    bool valid;
    for (size_t i = 0; i < bytes.size();) {
        // Runs of ASCII, most of any text, are copied without decoding.
        const size_t ascii = i;
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
        out.append(bytes.begin() + static_cast<std::ptrdiff_t>(ascii), bytes.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < bytes.size()) AppendWide(out, DecodeUtf8(bytes, i, valid));
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    bool valid;
    for (size_t i = 0; i < bytes.size();) {
        DecodeUtf8(bytes, i, valid);
        if (!valid) return false;
    }
    return true;
}

std::u16string WideToUtf16(std::wstring_view text)
{
    if constexpr (sizeof(wchar_t) == 2) {
        return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
    }
    else {
        std::u16string out;
        out.reserve(text.size());
        ForEachCodePoint(text, [&](char32_t c) {
            if (c >= 0x10000) {
                c -= 0x10000;
                out += static_cast<char16_t>(0xD800 + (c >> 10));
                out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            }
            else {
                out += static_cast<char16_t>(c);
            }
        });
        return out;
    }
}

std::wstring Utf16ToWide(std::u16string_view units)
{
    if constexpr (sizeof(wchar_t) == 2) {
        return std::wstring(reinterpret_cast<const wchar_t*>(units.data()), units.size());
    }
    else {
        std::wstring out;
        out.reserve(units.size());
        for (size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            }
            else if (c >= 0xD800 && c <= 0xDFFF) {
                c = kReplacement;
            }
            out += static_cast<wchar_t>(c);
        }
        return out;
    }
}

std::string WideToAnsi(std::wstring_view text) { return platform::WideToAnsiCodePage(text); }

std::wstring AnsiToWide(std::string_view bytes) { return platform::AnsiCodePageToWide(bytes); }
