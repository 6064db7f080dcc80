// The text decoding behind StringFromFile. Beyond not crashing: every input
// decodes (a damaged one with replacement characters, never an exception), and
// a decoded text written back as UTF-8 reads back as the same text. (Written
// without a byte order mark, a text that itself begins with U+FEFF cannot: its
// first character reads as the mark. Writers that may start so use wpAuto.)
#include <string>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.TextFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = DecodeText(bytes);
    for (TTextEncoding forced : {TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE, TTextEncoding::Ansi})
        DecodeText(bytes, forced);

    for (TWritePreamble preamble : {wpNone, wpAlways, wpAuto}) {
        if (preamble == wpNone && text.starts_with(L'\uFEFF')) continue;
        const std::string written = EncodeUtf8Text(text, preamble);
        FUZZ_CHECK(IsValidUtf8(written), "the UTF-8 written is not valid UTF-8");
        FUZZ_CHECK(DecodeText(written) == text, "a decoded text does not read back as itself: " + WideToUtf8(text));
    }
    return 0;
}
