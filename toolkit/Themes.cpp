#include "toolkit/Themes.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.h"
#include "toolkit/Internal.h"

namespace {

struct TStyleColor {
    int SysIndex;
    TColor Value;
};

struct TStyle {
    const wchar_t* Name;
    std::vector<TStyleColor> Colors; // empty: the system's colours
};

const std::vector<TStyle>& Styles()
{
    static const std::vector<TStyle> styles = {
        {L"Windows", {}},
        // A dark look: charcoal surfaces, light text, a blue selection.
        {L"Amakrits",
         {{COLOR_WINDOW, RGBColor(37, 37, 41)},
          {COLOR_WINDOWTEXT, RGBColor(226, 226, 226)},
          {COLOR_BTNFACE, RGBColor(50, 50, 55)},
          {COLOR_BTNTEXT, RGBColor(226, 226, 226)},
          {COLOR_BTNSHADOW, RGBColor(30, 30, 33)},
          {COLOR_GRAYTEXT, RGBColor(128, 128, 134)},
          {COLOR_HIGHLIGHT, RGBColor(0, 110, 200)},
          {COLOR_HIGHLIGHTTEXT, RGBColor(255, 255, 255)},
          {COLOR_INFOBK, RGBColor(64, 64, 70)},
          {COLOR_INFOTEXT, RGBColor(235, 235, 235)}}},
    };
    return styles;
}

size_t gActive = 0;

const TStyle* Find(const std::wstring& name)
{
    for (const TStyle& s : Styles())
        if (SameTextAscii(name, s.Name)) return &s;
    return nullptr;
}

std::wstring NotFoundText(const std::wstring& name) { return L"Style '" + name + L"' not found."; }

} // namespace

bool TStyleManager::TrySetStyle(const std::wstring& Name, bool ShowErrorDialog)
{
    const TStyle* style = Find(Name);
    if (!style) {
        if (ShowErrorDialog) toolkit_internal::ShowMessageBox(NotFoundText(Name), L"", MB_ICONERROR | MB_OK);
        return false;
    }
    size_t index = static_cast<size_t>(style - Styles().data());
    if (index != gActive) {
        gActive = index;
        toolkit_internal::RepaintAllForms();
    }
    return true;
}

void TStyleManager::SetStyle(const std::wstring& Name)
{
    if (!Find(Name)) throw EQuillError(NotFoundText(Name));
    TrySetStyle(Name, false);
}

std::wstring TStyleManager::ActiveStyleName() { return Styles()[gActive].Name; }

bool TStyleManager::IsCustomStyleActive() { return gActive != 0; }

std::vector<std::wstring> TStyleManager::StyleNames()
{
    std::vector<std::wstring> names;
    for (const TStyle& s : Styles()) names.emplace_back(s.Name);
    return names;
}

TColor TStyleManager::GetSystemColor(TColor Color)
{
    if ((Color & clSystemColor) != clSystemColor) return Color;
    for (const TStyleColor& c : Styles()[gActive].Colors)
        if (c.SysIndex == (Color & 0xFF)) return c.Value;
    return Color;
}
