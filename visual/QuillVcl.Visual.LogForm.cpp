#include "visual/QuillVcl.Visual.LogForm.h"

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
    Container->SetPopupMenu(PopupMenu);

    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

void TfrmRamLog::FormClose(TObject*, TCloseAction& Action)
{
    // Closing only hides the window; it keeps its lines, options and position.
    Action = caHide;
}
