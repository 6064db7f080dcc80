#pragma once
// TLanguageFile: a file of translated texts, an INI file with one section per
// form and one key per text. Unlike the settings file it follows the rules that
// translators' editors expect: it is read by its byte order mark (UTF-8 or
// UTF-16) and in the system's ANSI code page when it has none, as old editors
// save, and it is written in UTF-8 with a byte order mark. A text keeps its
// line breaks as the token " CRLF " on its one line.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/QuillCore.IniFiles.h"

class TLanguageFile : public TMemIniFile {
public:
    // A larger file is no translation (and is not read into memory).
    static constexpr int64_t MaxSize = 4 * 1024 * 1024;

    // Reads FileName whole. A missing file reads as empty. So does a file that
    // cannot be read, is larger than MaxSize or holds no text (a NUL character),
    // and Problem() then says why. Without Load the file is not read: the
    // document starts empty, and UpdateFile replaces the file.
    explicit TLanguageFile(std::wstring FileName, bool Load = true);

    // Why the file was not read; empty when it was (or is missing).
    const std::wstring& Problem() const { return FProblem; }

    // The text of a key with its line breaks: "CRLF " and " CRLF" become "CRLF",
    // then every "CRLF" a CR LF pair. Empty when the key is missing.
    std::wstring ReadText(std::wstring_view Section, std::wstring_view Ident) const;
    // Writes Text on one line: each CR LF pair as " CRLF ", a lone CR or LF dropped.
    void WriteText(std::wstring_view Section, std::wstring_view Ident, std::wstring_view Text);
    // The one-line form that WriteText stores.
    static std::wstring EncodeText(std::wstring_view Text);

private:
    struct RContent {
        std::wstring Text, Problem;
    };
    static RContent ReadContent(const std::wstring& FileName);
    TLanguageFile(std::wstring FileName, RContent Content);

    std::wstring FProblem;
};
