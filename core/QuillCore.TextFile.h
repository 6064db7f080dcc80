#pragma once
// A whole text to a file and back. Files are written as UTF-8; reading
// recognises a byte order mark and otherwise tells UTF-8 from the ANSI code page.
#include <optional>
#include <string>
#include <string_view>

// When StringToFile starts a file with the UTF-8 byte order mark (EF BB BF).
enum TWritePreamble {
    wpNone,   // never
    wpAlways, // always
    wpAuto,   // only when the text has a character above 127
};

enum class TTextEncoding { Utf8, Utf16LE, Utf16BE, Ansi };

// Writes Text as UTF-8, replacing the file (Overwrite) or appending to it; an
// appended text never gets a byte order mark. Creates the file's folder first.
// A failure to write raises EInOutError "Error writing to file <name>: <reason>".
void StringToFile(const std::wstring& FileName, std::wstring_view Text, bool Overwrite = true,
                  TWritePreamble WritePreamble = wpAuto);

// The file's whole text. Without Encoding, a byte order mark decides; without one,
// valid UTF-8 is read as UTF-8 and anything else in the ANSI code page. With
// Encoding, a byte order mark of that encoding is skipped. A file that cannot be
// read raises EInOutError.
std::wstring StringFromFile(const std::wstring& FileName, std::optional<TTextEncoding> Encoding = std::nullopt);

// True when a character of Text is above 127.
bool HasNonAsciiChars(std::wstring_view Text);

// The encoders and decoder behind the two routines, for other file formats.
std::string EncodeUtf8Text(std::wstring_view Text, TWritePreamble WritePreamble);
std::wstring DecodeText(std::string_view Bytes, std::optional<TTextEncoding> Encoding = std::nullopt);
// The encoding whose byte order mark starts Bytes; none without a mark.
std::optional<TTextEncoding> ByteOrderMarkOf(std::string_view Bytes);
