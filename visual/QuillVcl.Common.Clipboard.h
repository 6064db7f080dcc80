#pragma once
// Copying text to the clipboard, which another program may hold open for a moment.
#include <string>

// Sets the clipboard text. When the clipboard is held by another program,
// waits 30 ms and tries again, Attempts tries in all; true once it is set.
// Any other failure passes to the caller.
bool StringToClipboard(const std::wstring& Value, int Attempts = 20);
