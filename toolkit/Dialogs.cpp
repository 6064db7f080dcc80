#include "toolkit/Dialogs.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "toolkit/Forms.h"

namespace {

// The owner of a dialog: the active window of ours, else the main form.
HWND DialogOwner()
{
    HWND active = GetActiveWindow();
    if (active) return active;
    TForm* mainForm = Application->MainForm();
    return mainForm && mainForm->HandleAllocated() ? static_cast<HWND>(mainForm->Handle()) : nullptr;
}

// "a|b|c|d" as the dialog takes it: "a\0b\0c\0d\0\0".
std::wstring FilterPairs(const std::wstring& filter)
{
    if (filter.empty()) return {};
    std::wstring pairs = filter;
    for (wchar_t& c : pairs)
        if (c == L'|') c = L'\0';
    pairs.push_back(L'\0');
    pairs.push_back(L'\0');
    return pairs;
}

} // namespace

// ---------------------------------------------------------------- TOpenDialog

bool TOpenDialog::Execute() { return Run(false); }

bool TSaveDialog::Execute() { return Run(true); }

bool TOpenDialog::Run(bool Save)
{
    std::vector<wchar_t> name(32768, L'\0');
    FileName.copy(name.data(), std::min(FileName.size(), name.size() - 1));
    std::wstring filter = FilterPairs(Filter);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = DialogOwner();
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (FileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (Save && static_cast<TSaveDialog*>(this)->OverwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (!(Save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return false;
    FileName = name.data();
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

// ---------------------------------------------------------------- TColorDialog

bool TColorDialog::Execute()
{
    static COLORREF custom[16] = {}; // the user's custom colours, kept while the program runs
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = DialogOwner();
    cc.rgbResult = ColorToRGB(Color);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&cc)) return false;
    Color = static_cast<TColor>(cc.rgbResult);
    return true;
}

// ---------------------------------------------------------------- TFontDialog

bool TFontDialog::Execute()
{
    LOGFONTW lf{};
    GetObjectW(static_cast<HFONT>(FFont.Handle()), sizeof(lf), &lf);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = DialogOwner();
    cf.lpLogFont = &lf;
    cf.rgbColors = ColorToRGB(FFont.Color());
    cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_SCREENFONTS;
    if (!ChooseFontW(&cf)) return false;
    FFont.SetName(lf.lfFaceName);
    FFont.SetHeight(lf.lfHeight);
    FFont.SetCharset(lf.lfCharSet);
    FFont.SetColor(static_cast<TColor>(cf.rgbColors));
    std::uint8_t bits = (lf.lfWeight >= FW_BOLD ? 1 : 0) | (lf.lfItalic ? 2 : 0) | (lf.lfUnderline ? 4 : 0) |
                        (lf.lfStrikeOut ? 8 : 0);
    FFont.SetStyle(TFontStyles::FromBits(bits));
    return true;
}
