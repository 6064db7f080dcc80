#include "visual/QuillVcl.Visual.LogForm.h"

#include "core/QuillCore.Error.h"
#include "core/QuillCore.INIFile.h"
#include "visual/QuillVcl.Visual.AppData.h"

namespace {

template <class T>
T* Place(TForm* form, TWinControl* parent, const wchar_t* name)
{
    T* c = new T(form);
    c->SetName(name);
    if (parent) c->SetParent(parent);
    return c;
}

TCheckBox* BottomCheckBox(TForm* form, TWinControl* bar, const wchar_t* name, const wchar_t* caption, int width,
                          int left, bool checked)
{
    auto* c = Place<TCheckBox>(form, bar, name);
    c->SetCaption(caption);
    c->SetBounds(left, 0, width, 25);
    c->SetAlign(alLeft);
    c->SetAlignWithMargins(true);
    c->SetChecked(checked);
    return c;
}

TMenuItem* MenuItem(TForm* form, TPopupMenu* menu, const wchar_t* name, const wchar_t* caption)
{
    auto* item = new TMenuItem(form);
    item->SetName(name);
    item->Caption = caption;
    menu->Items()->Add(item);
    return item;
}

} // namespace

TfrmRamLog::TfrmRamLog(TComponent* AOwner) : TQuillForm(AOwner)
{
    SetName(L"frmRamLog");
    SetCaption(L"Log");
    SetClientSize(643, 507);
    SetBorderIcons(biSystemMenu | biMaximize);
    SetAlphaBlendValue(251);
    SetAlphaBlend(true);
    Font().SetName(L"Segoe UI");
    Font().SetHeight(-13);
    SetPosition(poDesigned);
    ScreenSnap = true;
    SnapBuffer = 3;
    SetShowHint(true);
    SetDoubleBuffered(true);

    pnlBottom = Place<TPanel>(this, this, L"pnlBottom");
    pnlBottom->SetBevelOuter(bvNone);
    pnlBottom->SetHeight(31);
    pnlBottom->SetAlign(alBottom);
    Container = Place<TPanel>(this, this, L"Container");
    Container->SetBevelOuter(bvNone);
    Container->SetAlign(alClient);

    chkShowDate = BottomCheckBox(this, pnlBottom, L"chkShowDate", L"Show date", 94, 0, false);
    chkShowTime = BottomCheckBox(this, pnlBottom, L"chkShowTime", L"Show time", 95, 100, false);
    chkLogOnError = BottomCheckBox(this, pnlBottom, L"chkLogOnError", L"Show log on error", 138, 200, true);
    chkLogOnError->SetHint(L"Show this Log window when it displays error or warning messages.");
    chkScrollDown = BottomCheckBox(this, pnlBottom, L"chkScrollDown", L"Scroll down", 109, 350, true);
    chkScrollDown->SetHint(L"This will take a tiny bit more CPU if you have lots of messages.");
    btnClear = Place<TButton>(this, pnlBottom, L"btnClear");
    btnClear->SetCaption(L"Clear");
    btnClear->SetHint(L"Clear log");
    btnClear->SetWidth(68);
    btnClear->SetHeight(29);
    btnClear->SetAlign(alRight);
    btnClear->SetAlignWithMargins(true);
    btnClear->Margins().SetBounds(3, 1, 3, 1);

    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName(L"PopupMenu");
    mnuCopy = MenuItem(this, PopupMenu, L"mnuCopy", L"Copy line");
    mnuCopyFiltered = MenuItem(this, PopupMenu, L"mnuCopyFiltered", L"Copy all (filtered)");
    mnuCopyAll = MenuItem(this, PopupMenu, L"mnuCopyAll", L"Copy all (unfiltered)");
    mnuCopyAll->Hint = L"Returns all lines, even if a filter is applied.";

    chkShowDate->OnClick = [this](TObject* Sender) { chkShowDateClick(Sender); };
    chkShowTime->OnClick = [this](TObject* Sender) { chkShowTimeClick(Sender); };
    chkLogOnError->OnClick = [this](TObject* Sender) { chkLogOnErrorClick(Sender); };
    chkScrollDown->OnClick = [this](TObject* Sender) { chkScrollDownClick(Sender); };
    btnClear->OnClick = [this](TObject* Sender) { btnClearClick(Sender); };
    mnuCopy->OnClick = [this](TObject* Sender) { mnuCopyClick(Sender); };
    mnuCopyFiltered->OnClick = [this](TObject* Sender) { mnuCopyFilteredClick(Sender); };
    mnuCopyAll->OnClick = [this](TObject* Sender) { mnuCopyAllClick(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
}

void TfrmRamLog::FormPostInitialize()
{
    TQuillForm::FormPostInitialize();
    Log = new TLogViewer(this);
    Log->SetName(L"Log");
    Log->SetParent(Container);
    Log->SetAlign(alClient);
    Log->SetPopupMenu(PopupMenu);

    LogFilter = new TLogVerbFilter(this);
    LogFilter->SetName(L"LogFilter");
    LogFilter->SetParent(pnlBottom);
    LogFilter->SetAlign(alRight); // left of "Clear", which keeps the right edge
    LogFilter->SetLog(Log);

    LoadSettings();
    chkLogOnError->SetChecked(ApplicationLog()->ShowOnError);
    chkScrollDown->SetChecked(Log->AutoScroll);
}

TRamLog* TfrmRamLog::ApplicationLog() const
{
    if (AppDataCore && AppDataCore->RamLog) return AppDataCore->RamLog.get();
    return Log->RamLog();
}

void TfrmRamLog::LoadSettings()
{
    bool showOnError = true, showTime = true, showDate = true, autoScroll = true;
    int verbosity = static_cast<int>(lvHints);
    try {
        TIniFileEx ini(SettingsSection, TAppDataCore::IniFile());
        const TIniReadBracket oneRead(ini);
        showOnError = ini.Read(L"ShowOnError", true);
        showTime = ini.Read(L"ShowTime", true);
        showDate = ini.Read(L"ShowDate", true);
        autoScroll = ini.Read(L"AutoScroll", true);
        verbosity = ini.Read(L"Verbosity", static_cast<int>(lvHints));
    }
    catch (const EQuillError&) {
        // An unreadable file: the defaults (and whatever was read before the failure).
    }
    // A level no log has falls back to the default.
    if (verbosity < static_cast<int>(lvDebug) || verbosity > static_cast<int>(lvErrors))
        verbosity = static_cast<int>(lvHints);

    ApplicationLog()->ShowOnError = showOnError;
    Log->SetShowTime(showTime);
    Log->SetShowDate(showDate);
    Log->AutoScroll = autoScroll;
    Log->SetVerbosity(static_cast<TLogVerbLvl>(verbosity));
    chkShowDate->SetChecked(Log->ShowDate());
    chkShowTime->SetChecked(Log->ShowTime());
}

// The application object frees this window from its destructor, when the
// program's AppData reference is already cleared: AppDataCore still stands.
void TfrmRamLog::SaveSettings()
{
    if (!AppDataCore) return;
    TIniFileEx ini(SettingsSection, TAppDataCore::IniFile());
    ini.Write(L"ShowOnError", static_cast<bool>(ApplicationLog()->ShowOnError));
    ini.Write(L"ShowTime", Log->ShowTime());
    ini.Write(L"ShowDate", Log->ShowDate());
    ini.Write(L"AutoScroll", Log->AutoScroll);
    ini.Write(L"Verbosity", static_cast<int>(Log->Verbosity()));
}

void TfrmRamLog::FormClose(TObject*, TCloseAction& Action)
{
    // Closing only hides the window; it keeps its lines, options and position.
    Action = caHide;
}

void TfrmRamLog::FormDestroy(TObject*)
{
    Assert(Owner() == nullptr, L"Assertion failure");
    if (!Log) return; // never post-initialized: nothing was shown or loaded
    if (Log->RamLog()) Log->RamLog()->UnregisterLogObserver();
    try {
        SaveSettings();
    }
    catch (const EQuillError&) {
        if (AppDataCore) AppDataCore->LogWarn(L"Cannot save INI file: " + TAppDataCore::IniFile());
    }
}

void TfrmRamLog::btnClearClick(TObject*)
{
    if (Log) Log->Clear();
}

void TfrmRamLog::chkLogOnErrorClick(TObject*)
{
    if (Log) ApplicationLog()->ShowOnError = chkLogOnError->Checked();
}

void TfrmRamLog::chkScrollDownClick(TObject*)
{
    if (Log) Log->AutoScroll = chkScrollDown->Checked();
}

void TfrmRamLog::chkShowDateClick(TObject*)
{
    if (Log) Log->SetShowDate(chkShowDate->Checked());
}

void TfrmRamLog::chkShowTimeClick(TObject*)
{
    if (Log) Log->SetShowTime(chkShowTime->Checked());
}

void TfrmRamLog::mnuCopyClick(TObject*)
{
    if (Log) Log->CopyCurLine();
}

void TfrmRamLog::mnuCopyFilteredClick(TObject*)
{
    if (Log) Log->CopyVisible();
}

void TfrmRamLog::mnuCopyAllClick(TObject*)
{
    if (Log) Log->CopyAll();
}
