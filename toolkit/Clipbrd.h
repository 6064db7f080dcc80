#pragma once
// The system clipboard, as text.
#include <string>

#include "core/QuillCore.Error.h"

// The clipboard could not be opened: another program holds it open.
class EClipboardError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

class TClipboard {
public:
    // Raise EClipboardError when the clipboard cannot be opened.
    std::wstring AsText();
    void SetAsText(const std::wstring& Value);
    bool HasText();
};

// The process's clipboard object.
TClipboard& Clipboard();
