#include <windows.h>

#include "visual/QuillVcl.Common.IniFile.h"

#include <fstream>
#include <functional>
#include <iterator>

#include "core/QuillCore.Checked.h"
#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.CenterControl.h"
#include "visual/QuillVcl.Common.Dialogs.h"

namespace {

const std::wstring& OwnerSection(TComponent* Comp)
{
    static const std::wstring none;
    return Comp->Owner() ? Comp->Owner()->Name() : none;
}

struct TColorName {
    TColor Value;
    const wchar_t* Name;
};

// Every colour the platform names: the sixteen standard colours, four more
// of its own, the system colours (by their system colour index) and the two
// special values.
const TColorName kColorNames[] = {
    {clBlack, L"clBlack"},         {clMaroon, L"clMaroon"},       {clGreen, L"clGreen"},
    {0x008080, L"clOlive"},        {clNavy, L"clNavy"},           {0x800080, L"clPurple"},
    {0x808000, L"clTeal"},         {clGray, L"clGray"},           {clSilver, L"clSilver"},
    {clRed, L"clRed"},             {0x00FF00, L"clLime"},         {clYellow, L"clYellow"},
    {clBlue, L"clBlue"},           {0xFF00FF, L"clFuchsia"},      {0xFFFF00, L"clAqua"},
    {clWhite, L"clWhite"},         {0xC0DCC0, L"clMoneyGreen"},   {0xF0CAA6, L"clSkyBlue"},
    {0xF0FBFF, L"clCream"},        {0xA4A0A0, L"clMedGray"},
    {clScrollBar, L"clScrollBar"}, {clBackground, L"clBackground"},
    {clSystemColor | 2, L"clActiveCaption"},         {clSystemColor | 3, L"clInactiveCaption"},
    {clSystemColor | 4, L"clMenu"},                  {clWindow, L"clWindow"},
    {clSystemColor | 6, L"clWindowFrame"},           {clSystemColor | 7, L"clMenuText"},
    {clWindowText, L"clWindowText"},                 {clSystemColor | 9, L"clCaptionText"},
    {clSystemColor | 10, L"clActiveBorder"},         {clSystemColor | 11, L"clInactiveBorder"},
    {clSystemColor | 12, L"clAppWorkSpace"},         {clHighlight, L"clHighlight"},
    {clHighlightText, L"clHighlightText"},           {clBtnFace, L"clBtnFace"},
    {clBtnShadow, L"clBtnShadow"},                   {clGrayText, L"clGrayText"},
    {clBtnText, L"clBtnText"},                       {clSystemColor | 19, L"clInactiveCaptionText"},
    {clSystemColor | 20, L"clBtnHighlight"},         {clSystemColor | 21, L"cl3DDkShadow"},
    {clSystemColor | 22, L"cl3DLight"},              {clInfoText, L"clInfoText"},
    {clInfoBk, L"clInfoBk"},                         {clSystemColor | 26, L"clHotLight"},
    {clSystemColor | 27, L"clGradientActiveCaption"}, {clSystemColor | 28, L"clGradientInactiveCaption"},
    {clSystemColor | 29, L"clMenuHighlight"},        {clSystemColor | 30, L"clMenuBar"},
    {clNone, L"clNone"},           {clDefault, L"clDefault"},
};

} // namespace

TIniFileApp::TIniFileApp(const std::wstring& SectionName, const std::wstring& ForcedName)
    : TIniFileEx((SectionName.empty() ? throw EQuillError(L"TIniFileApp.Create: Empty SectionName") : SectionName),
                 ForcedName.empty() ? TAppDataCore::IniFile() : ForcedName)
{
}

namespace {

// Calls Visit for each component of Owner that Ini passes on, descending into
// frames (a frame's components are visited in its place; the frame writes nothing).
void ForEachStateComponent(TIniFileApp& Ini, TComponent* Owner, const std::function<void(TComponent*)>& Visit)
{
    for (TComponent* c : std::vector<TComponent*>(Owner->ComponentList())) {
        if (!Ini.IsSupported(c)) continue;
        if (Is<TFrame>(c))
            ForEachStateComponent(Ini, c, Visit);
        else
            Visit(c);
    }
}

} // namespace

void TIniFileApp::SaveForm(TForm* Form, TAutoState AutoState)
{
    if (!Form) throw EQuillError(L"TIniFileApp.SaveForm: Form is nil");
    if (AutoState == asNone) throw EQuillError(L"TIniFileApp - SaveForm called when AutoState = asNone");
    // One write of the file for the whole form; what was set before an error is written all the same.
    BeginUpdate();
    try {
        WriteComp(Form);
        if (AutoState == asFull) ForEachStateComponent(*this, Form, [this](TComponent* c) { WriteComp(c); });
    } catch (...) {
        try {
            EndUpdate();
        } catch (...) {
            // The save's own error is the one to report.
        }
        throw;
    }
    EndUpdate();
}

void TIniFileApp::LoadForm(TForm* Form, TAutoState AutoState)
{
    if (!Form) throw EQuillError(L"TIniFileApp.LoadForm: Form parameter cannot be nil");
    if (AutoState == asNone) throw EQuillError(L"TIniFileApp - LoadForm called when AutoState = asNone");
    const TIniReadBracket oneRead(*this); // the whole form from one version of the file
    ReadComp(Form);
    if (AutoState == asFull) ForEachStateComponent(*this, Form, [this](TComponent* c) { ReadComp(c); });
}

bool TIniFileApp::IsSupported(TComponent* Comp)
{
    return Is<TRadioButton>(Comp) || Is<TCheckBox>(Comp) || Is<TAction>(Comp) || Is<TSpinEdit>(Comp) ||
           Is<TEdit>(Comp) || Is<TNumberBox>(Comp) || Is<TLabeledEdit>(Comp) || Is<TMenuItem>(Comp) ||
           Is<TFilterComboBox>(Comp) || Is<TCustomLabeledEdit>(Comp) || Is<TCustomComboBox>(Comp) ||
           Is<TTrackBar>(Comp) || Is<TScrollBar>(Comp) || Is<TDirectoryListBox>(Comp) || Is<TFileListBox>(Comp) ||
           Is<TPageControl>(Comp) || Is<TRadioGroup>(Comp) || Is<TSplitter>(Comp) || Is<TFontDialog>(Comp) ||
           Is<TOpenDialog>(Comp) || Is<TSaveDialog>(Comp) || Is<TColorDialog>(Comp) || Is<TFrame>(Comp) ||
           Is<THotKey>(Comp) || Is<TShape>(Comp) || Is<TToggleSwitch>(Comp);
}

bool TIniFileApp::WriteComp(TComponent* Comp)
{
    Assert(AppDataCore != nullptr, L"TIniFileApp.WriteComp: AppDataCore is not initialized");
    if (Comp->Name().empty()) {
        std::wstring text = L"TIniFileApp.WriteComp: The control has no name! Class: " + Comp->ClassName();
        if (auto* control = dynamic_cast<TControl*>(Comp); control && control->Parent())
            text += L". Parent: " + control->Parent()->Name();
        throw EQuillError(text);
    }
    if (auto* form = dynamic_cast<TForm*>(Comp)) {
        WriteCtrlPos(form);
        if (form == Application->MainForm()) {
            Write(L"MainFormFont", &form->Font());
            WriteString(form->Name(), L"LastUsedFolder", AppDataCore->GetLastUsedFolder());
        }
        return true;
    }
    const std::wstring& section = OwnerSection(Comp);
    const std::wstring& key = Comp->Name();
    // The first class that matches, in this order, decides what is saved. A
    // number that cannot be read back gives the read's default; the control
    // decides what an index outside its range means (for ours: nothing chosen).
    if (auto* action = dynamic_cast<TAction*>(Comp))
        WriteBool(section, key, action->Checked());
    else if (auto* chk = dynamic_cast<TCheckBox*>(Comp))
        WriteInteger(section, key, static_cast<int>(chk->State()));
    else if (auto* radio = dynamic_cast<TRadioButton*>(Comp))
        WriteBool(section, key, radio->Checked());
    else if (auto* combo = dynamic_cast<TCustomComboBox*>(Comp))
        WriteInteger(section, key, combo->ItemIndex());
    else if (auto* number = dynamic_cast<TNumberBox*>(Comp))
        WriteFloat(section, key, number->Value());
    else if (auto* labeled = dynamic_cast<TCustomLabeledEdit*>(Comp))
        WriteString(section, key, labeled->Text());
    else if (auto* edit = dynamic_cast<TEdit*>(Comp))
        WriteString(section, key, edit->Text());
    else if (auto* spin = dynamic_cast<TSpinEdit*>(Comp))
        WriteInteger(section, key, spin->Value());
    else if (auto* pages = dynamic_cast<TPageControl*>(Comp))
        WriteInteger(section, key, pages->ActivePageIndex());
    else if (auto* hotKey = dynamic_cast<THotKey*>(Comp))
        WriteInteger(section, key, hotKey->HotKey());
    else if (auto* group = dynamic_cast<TRadioGroup*>(Comp))
        WriteInteger(section, key, group->ItemIndex());
    else if (auto* track = dynamic_cast<TTrackBar*>(Comp))
        WriteInteger(section, key, track->Position());
    else if (auto* shape = dynamic_cast<TShape*>(Comp))
        WriteColor(key, shape->Brush().Color());
    else if (auto* colorDialog = dynamic_cast<TColorDialog*>(Comp))
        WriteColor(key, colorDialog->Color);
    else if (Is<TSplitter>(Comp))
        WriteSplitter(Comp);
    else if (auto* files = dynamic_cast<TFileListBox*>(Comp))
        WriteString(section, key, files->FileName());
    else if (auto* scroll = dynamic_cast<TScrollBar*>(Comp))
        WriteInteger(section, key, scroll->Position());
    else if (auto* item = dynamic_cast<TMenuItem*>(Comp))
        WriteBool(section, key, item->Checked);
    else if (auto* toggle = dynamic_cast<TToggleSwitch*>(Comp))
        WriteBool(section, key, toggle->IsOn());
    else if (auto* fileDialog = dynamic_cast<TOpenDialog*>(Comp)) {
        // Kept to the characters an ANSI file name can hold.
        if (!fileDialog->FileName.empty()) WriteString(section, key, ReplaceUnicodeChars(fileDialog->FileName, L'_'));
    } else if (auto* fontDialog = dynamic_cast<TFontDialog*>(Comp))
        Write(key, &fontDialog->Font());
    else if (auto* folders = dynamic_cast<TDirectoryListBox*>(Comp))
        WriteString(section, key, folders->Directory());
    else
        return false;
    return true;
}

bool TIniFileApp::ReadComp(TComponent* Comp)
{
    if (Comp->Name().empty())
        throw EQuillError(L"TIniFileApp.ReadComp: The control has no name! Class: " + Comp->ClassName());
    if (auto* form = dynamic_cast<TForm*>(Comp)) {
        if (form->Menu() && form->BorderStyle() == bsDialog)
            MessageGeneric(form->Name() + L"\r\nThe main menu will not appear because the form is set to bsDialog!", L"",
                           MB_OK | MB_ICONINFORMATION);
        ReadCtrlPos(form);
        if (form == Application->MainForm()) {
            Read(L"MainFormFont", &form->Font());
            if (AppDataCore) AppDataCore->SetLastUsedFolder(ReadString(form->Name(), L"LastUsedFolder", L""));
        }
        return true;
    }
    const std::wstring& key = Comp->Name();
    // Colours and fonts live in the construction section; the rest under the owner.
    const bool inConstructionSection = Is<TShape>(Comp) || Is<TColorDialog>(Comp) || Is<TFontDialog>(Comp);
    const std::wstring& section = inConstructionSection ? FSection : OwnerSection(Comp);
    if (!ValueExists(section, key)) return true;
    if (auto* action = dynamic_cast<TAction*>(Comp)) {
        action->SetChecked(ReadBool(section, key, false));
    } else if (auto* chk = dynamic_cast<TCheckBox*>(Comp)) {
        int state = ReadInteger(section, key, 0);
        // A state outside 0..2 cannot be shown; it leaves the box as it is.
        if (state >= cbUnchecked && state <= cbGrayed) chk->SetState(static_cast<TCheckBoxState>(state));
    } else if (auto* radio = dynamic_cast<TRadioButton*>(Comp)) {
        if (radio->TabStop() && !radio->Checked()) {
            TWinControl* parent = radio->Parent();
            TWinControl* grandParent = parent ? parent->Parent() : nullptr;
            // Without a grandparent the message names the parent.
            std::wstring where = grandParent ? grandParent->Name() : parent ? parent->Name() : L"";
            throw EQuillError(L"TabStop should not be true for " + key + L" on " + where);
        }
        radio->SetChecked(ReadBool(section, key, false));
    } else if (auto* spin = dynamic_cast<TSpinEdit*>(Comp)) {
        spin->SetValue(ReadInteger(section, key, 0));
    } else if (auto* edit = dynamic_cast<TEdit*>(Comp)) {
        edit->SetText(ReadString(section, key, L""));
    } else if (auto* number = dynamic_cast<TNumberBox*>(Comp)) {
        number->SetValue(ReadFloat(section, key, 0));
    } else if (auto* labeled = dynamic_cast<TCustomLabeledEdit*>(Comp)) {
        labeled->SetText(ReadString(section, key, L""));
    } else if (auto* scroll = dynamic_cast<TScrollBar*>(Comp)) {
        scroll->SetPosition(ReadInteger(section, key, 0));
    } else if (auto* pages = dynamic_cast<TPageControl*>(Comp)) {
        pages->SetActivePageIndex(ReadInteger(section, key, 0));
    } else if (auto* hotKey = dynamic_cast<THotKey*>(Comp)) {
        int value = ReadInteger(section, key, 0);
        if (value < 0 || value > 0xFFFF) throw ERangeError(L"Range check error");
        hotKey->SetHotKey(static_cast<TShortCut>(value));
    } else if (auto* filter = dynamic_cast<TFilterComboBox*>(Comp)) {
        filter->SetItemIndex(ReadInteger(section, key, 0));
        if (filter->FileList()) filter->FileList()->SetMask(filter->Mask());
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(Comp)) {
        combo->SetItemIndex(ReadInteger(section, key, 0));
    } else if (auto* group = dynamic_cast<TRadioGroup*>(Comp)) {
        group->SetItemIndex(ReadInteger(section, key, 0));
    } else if (auto* track = dynamic_cast<TTrackBar*>(Comp)) {
        track->SetPosition(ReadInteger(section, key, 0));
    } else if (Is<TSplitter>(Comp)) {
        ReadSplitter(Comp);
    } else if (auto* item = dynamic_cast<TMenuItem*>(Comp)) {
        item->Checked = ReadBool(section, key, false);
    } else if (auto* toggle = dynamic_cast<TToggleSwitch*>(Comp)) {
        toggle->SetState(ReadBool(section, key, false) ? tssOn : tssOff);
    } else if (auto* folders = dynamic_cast<TDirectoryListBox*>(Comp)) {
        std::wstring folder = ReadString(section, key, L"");
        if (FolderExists(folder)) folders->SetDirectory(folder);
    } else if (auto* colorDialog = dynamic_cast<TColorDialog*>(Comp)) {
        colorDialog->Color = ReadColor(key, clBlack);
    } else if (auto* fileDialog = dynamic_cast<TOpenDialog*>(Comp)) { // and TSaveDialog
        std::wstring folder = ExtractFolder(ReadString(section, key, L""), true);
        if (!folder.empty() && FolderExists(folder)) fileDialog->InitialDir = folder;
    } else if (auto* fontDialog = dynamic_cast<TFontDialog*>(Comp)) {
        Read(key, &fontDialog->Font());
    } else if (auto* shape = dynamic_cast<TShape*>(Comp)) {
        shape->Brush().SetColor(ReadColor(key, clBlack));
    } else if (auto* files = dynamic_cast<TFileListBox*>(Comp)) {
        std::wstring file = ReadString(section, key, L"");
        if (!file.empty() && platform::FileExists(file)) files->SetFileName(file);
    } else {
        return false;
    }
    return true;
}

void TIniFileApp::WriteSplitter(TComponent* Comp)
{
    auto* splitter = dynamic_cast<TSplitter*>(Comp);
    Assert(splitter != nullptr, L"TIniFileApp.WriteSplitter: Comp is not a TSplitter");
    const std::wstring& section = OwnerSection(Comp);
    switch (splitter->Align()) {
    case alLeft:
    case alRight: WriteInteger(section, Comp->Name(), splitter->Left()); break;
    case alTop:
    case alBottom: WriteInteger(section, Comp->Name(), splitter->Top()); break;
    default: break;
    }
}

void TIniFileApp::ReadSplitter(TComponent* Comp)
{
    auto* splitter = dynamic_cast<TSplitter*>(Comp);
    Assert(splitter != nullptr, L"TIniFileApp.ReadSplitter: Comp is not a TSplitter");
    const TAlign align = splitter->Align();
    if (align != alLeft && align != alRight && align != alTop && align != alBottom) return;
    const bool vertical = align == alLeft || align == alRight;
    const int current = vertical ? splitter->Left() : splitter->Top();
    const int stored = ReadInteger(OwnerSection(Comp), Comp->Name(), current);
    // An aligned splitter sits where its neighbour ends: the neighbour is resized so
    // that the splitter comes to the stored place. A hand-edited extreme value
    // raises a range error rather than wrapping around.
    if (TControl* resized = splitter->ResizedControl()) {
        int delta = (align == alLeft || align == alTop) ? CheckedSub(stored, current) : CheckedSub(current, stored);
        splitter->MoveTo(CheckedAdd(vertical ? resized->Width() : resized->Height(), delta));
    } else if (vertical) {
        splitter->SetLeft(stored);
    } else {
        splitter->SetTop(stored);
    }
}

void TIniFileApp::WriteGroup(TWinControl* WinCtrl)
{
    if (!WinCtrl) throw EQuillError(L"TIniFileApp.WriteGroup: WinCtrl parameter cannot be nil");
    for (TControl* c : std::vector<TControl*>(WinCtrl->ControlList()))
        if (IsSupported(c)) WriteComp(c);
}

void TIniFileApp::ReadGroup(TWinControl* WinCtrl)
{
    if (!WinCtrl) throw EQuillError(L"TIniFileApp.ReadGroup: WinCtrl parameter cannot be nil");
    for (TControl* c : std::vector<TControl*>(WinCtrl->ControlList()))
        if (IsSupported(c)) ReadComp(c);
}

void TIniFileApp::WriteCtrlPos(TForm* Form)
{
    Assert(Form != nullptr, L"TIniFileApp.WriteCtrlPos: Ctrl is nil");
    if (Form->WindowState() == wsMaximized) Form->SetWindowState(wsNormal);
    const std::wstring& section = Form->Name();
    WriteInteger(section, L"WindowState", static_cast<int>(Form->WindowState()));
    WriteInteger(section, L"Top", Form->Top());
    WriteInteger(section, L"Left", Form->Left());
    WriteInteger(section, L"Width", Form->Width());
    WriteInteger(section, L"Height", Form->Height());
    // The size is in pixels at the window's display scale; it is restored to the same look at another.
    WriteInteger(section, L"DPI", Form->CurrentDpi());
}

void TIniFileApp::ReadCtrlPos(TForm* Form)
{
    Assert(Form != nullptr, L"TIniFileApp.ReadCtrlPos: Ctrl is nil");
    const std::wstring& section = Form->Name();
    TFormBorderStyle border = Form->BorderStyle();
    bool restoreSize = border != bsNone && border != bsDialog && border != bsToolWindow;
    // A file from before the scale was saved was written at 100 %.
    const int savedDpi = ReadInteger(section, L"DPI", 96);
    if (savedDpi < 48 || savedDpi > 960)
        throw ERangeError(L"DPI=" + std::to_wstring(savedDpi) + L" in [" + section + L"] is not a display scale");
    if (ValueExists(section, L"Top") && ValueExists(section, L"Left")) {
        Form->SetTop(ReadInteger(section, L"Top", Form->Top()));
        Form->SetLeft(ReadInteger(section, L"Left", Form->Left()));
    } else if (Application->MainForm()) {
        CenterFormOnMainFormMonitor(Form);
    } else {
        Form->SetTop((Screen->Height() - Form->Height()) / 2);
        Form->SetLeft((Screen->Width() - Form->Width()) / 2);
    }
    if (restoreSize) {
        if (ValueExists(section, L"Width"))
            Form->SetWidth(ScaleLength(ReadInteger(section, L"Width", 0), Form->CurrentDpi(), savedDpi));
        if (ValueExists(section, L"Height"))
            Form->SetHeight(ScaleLength(ReadInteger(section, L"Height", 0), Form->CurrentDpi(), savedDpi));
    }
    if (ShowPositionWarn && Form->Position() != poDesigned)
        throw EQuillError(L"Form.Position is not 'poDesigned' for form " + Form->Name() + L"!");
    if (ValueExists(section, L"WindowState")) {
        int state = ReadInteger(section, L"WindowState", 0);
        if (state >= wsNormal && state <= wsMaximized) Form->SetWindowState(static_cast<TWindowState>(state));
    }
}

void TIniFileApp::Write(std::wstring_view Ident, const TFont* Font)
{
    if (Ident.empty()) throw EQuillError(L"TIniFileApp.Write(Font): Ident parameter cannot be empty");
    if (!Font) throw EQuillError(L"TIniFileApp.Write(Font): Font parameter cannot be nil");
    std::wstring id(Ident);
    WriteString(FSection, id, L"");
    WriteString(FSection, id + L"Name", Font->Name());
    WriteInteger(FSection, id + L"CharSet", Font->Charset());
    WriteInteger(FSection, id + L"Color", Font->Color());
    WriteInteger(FSection, id + L"Size", Font->Size());
    WriteInteger(FSection, id + L"Style", Font->Style().Bits());
}

bool TIniFileApp::Read(std::wstring_view Ident, TFont* Font)
{
    if (Ident.empty()) throw EQuillError(L"TIniFileApp.Read(Font): Ident parameter cannot be empty");
    if (!Font) throw EQuillError(L"TIniFileApp.Read(Font): Font parameter cannot be nil");
    std::wstring id(Ident);
    if (!ValueExists(FSection, id + L"Name")) return false;
    Font->SetName(ReadString(FSection, id + L"Name", L"Arial"));
    Font->SetCharset(ReadInteger(FSection, id + L"CharSet", 0));
    Font->SetColor(ReadInteger(FSection, id + L"Color", 0));
    Font->SetSize(ReadInteger(FSection, id + L"Size", 8));
    Font->SetStyle(TFontStyles::FromBits(static_cast<uint8_t>(ReadInteger(FSection, id + L"Style", 0))));
    return true;
}

std::wstring TIniFileApp::ColorToString(TColor Value)
{
    for (const TColorName& c : kColorNames)
        if (c.Value == Value) return c.Name;
    wchar_t buf[16];
    swprintf(buf, 16, L"$%08X", static_cast<uint32_t>(Value));
    return buf;
}

bool TIniFileApp::StringToColor(const std::wstring& Text, TColor& Value)
{
    for (const TColorName& c : kColorNames)
        if (SameTextAscii(c.Name, Text)) {
            Value = c.Value;
            return true;
        }
    if (Text.size() < 2 || Text.size() > 9 || Text[0] != L'$') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < Text.size(); ++i) {
        wchar_t ch = Text[i];
        int digit = (ch >= L'0' && ch <= L'9') ? ch - L'0' : (ch >= L'a' && ch <= L'f') ? ch - L'a' + 10
                  : (ch >= L'A' && ch <= L'F') ? ch - L'A' + 10 : -1;
        if (digit < 0) return false;
        v = v * 16 + static_cast<uint32_t>(digit);
    }
    Value = static_cast<TColor>(v);
    return true;
}

void TIniFileApp::WriteColor(std::wstring_view Ident, TColor Value)
{
    if (Ident.empty()) throw EQuillError(L"TIniFileApp.WriteColor: Ident parameter cannot be empty");
    WriteString(FSection, Ident, ColorToString(Value));
}

TColor TIniFileApp::ReadColor(std::wstring_view Ident, TColor Default)
{
    if (Ident.empty()) throw EQuillError(L"TIniFileApp.ReadColor: Ident parameter cannot be empty");
    TColor value = Default;
    if (!StringToColor(ReadString(FSection, Ident, ColorToString(Default)), value)) return Default;
    return value;
}

std::wstring TIniFileApp::AsString()
{
    std::wstring path = TAppDataCore::IniFile();
    if (!platform::FileExists(path)) throw EQuillError(L"TIniFileApp.AsString: INI file does not exist: " + path);
    std::ifstream in(path.c_str(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    return Utf8ToWide(bytes);
}
