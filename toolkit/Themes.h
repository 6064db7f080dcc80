#pragma once
// The style manager: a small set of built-in looks. "Windows" is the system's
// own; "Amakrits" is a dark look. A style maps the system colours; controls
// and forms paint with the mapped colours.
#include <string>
#include <vector>

#include "toolkit/Types.h"

class TStyleManager {
public:
    // Switches to the named style (case-insensitive). An unknown name leaves the
    // current style and, when ShowErrorDialog, shows the manager's error box
    // "Style 'NAME' not found."; returns whether the style is now active.
    static bool TrySetStyle(const std::wstring& Name, bool ShowErrorDialog = true);
    // Same, but an unknown name raises EQuillError with that text.
    static void SetStyle(const std::wstring& Name);
    static std::wstring ActiveStyleName();
    static bool IsCustomStyleActive();
    static std::vector<std::wstring> StyleNames();
    // The active style's colour for a system colour (clWindow, clBtnFace, ...);
    // the colour itself when the style keeps the system's.
    static TColor GetSystemColor(TColor Color);
};
