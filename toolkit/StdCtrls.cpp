#include "toolkit/StdCtrls.h"

#include <windows.h>
#include <commctrl.h>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.h"
#include "toolkit/Forms.h"
#include "toolkit/Internal.h"
#include "toolkit/Themes.h"

namespace {
HWND H(THandle h) { return static_cast<HWND>(h); }

// Buttons, check boxes, radio buttons and group boxes are the system's BUTTON
// class, told apart by their style.
void UseButtonClass(TCreateParams& Params, uint32_t Style)
{
    Params.WinClassName = L"BUTTON";
    Params.OwnClass = false;
    Params.Style |= Style;
}

// A click on a button of the BUTTON class, as it reaches the control.
bool IsButtonClick(const TMessage& Message) { return Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == BN_CLICKED; }

// Shows a check box's or radio button's state (BST_*) in its window, once it has one.
void ShowCheckState(THandle Handle, WPARAM State)
{
    if (Handle) SendMessageW(H(Handle), BM_SETCHECK, State, 0);
}

// The system's themes draw buttons and group boxes in colours and a font of
// their own; while a custom style is active the toolkit draws them itself.
bool StyleDrawsButtons() { return TStyleManager::IsCustomStyleActive(); }

void FillSolid(HDC DC, const RECT& Rect, uint32_t RGB)
{
    SetDCBrushColor(DC, RGB);
    FillRect(DC, &Rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Text flags for a caption with a mnemonic ("&&" shows one ampersand); the
// underline stays hidden while the window hides keyboard cues.
UINT CaptionFormat(bool HideAccelerator) { return DT_SINGLELINE | (HideAccelerator ? DT_HIDEPREFIX : 0); }

// The shade of a frame line or a button's border: well apart from the face, below the text.
uint32_t LineColor(TColor Face, TColor Text) { return MixColors(Face, Text, 40); }
} // namespace

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 75, 25);
    SetTabStop(true);
}

uint32_t TButton::ButtonType() const
{
    if (StyleDrawsButtons()) return BS_OWNERDRAW;
    return FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool Value)
{
    if (Value == FDefault) return;
    FDefault = Value;
    if (FHandle) SendMessageW(H(FHandle), BM_SETSTYLE, ButtonType(), TRUE);
}

void TButton::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    UseButtonClass(Params, ButtonType());
}

void TButton::ColorChanged()
{
    TWinControl::ColorChanged();
    // A change of style hands the drawing to the toolkit or back to the system.
    if (FHandle && static_cast<uint32_t>(GetWindowLongW(H(FHandle), GWL_STYLE) & BS_TYPEMASK) != ButtonType())
        SendMessageW(H(FHandle), BM_SETSTYLE, ButtonType(), TRUE);
}

void TButton::WndProc(TMessage& Message)
{
    if (FHandle && StyleDrawsButtons()) {
        switch (Message.Msg) {
        case WM_GETDLGCODE: // as the system's push button answers, so Enter presses a default button
            Message.Result = DLGC_BUTTON | (FDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
            return;
        case BM_SETSTYLE: // whoever makes it a default button or not: the toolkit still draws it
            Message.WParam = (Message.WParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
            break;
        case WM_LBUTTONDBLCLK: // a drawn button reports double clicks apart; a push button takes each click
            Message.Msg = WM_LBUTTONDOWN;
            break;
        case WM_ERASEBKGND: // Draw fills the whole button
            Message.Result = 1;
            return;
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
            toolkit_internal::TrackHot(this, Message, FHot);
            break;
        default:
            break;
        }
    }
    TWinControl::WndProc(Message);
}

bool TButton::ReflectedMessage(TMessage& Message)
{
    if (IsButtonClick(Message)) {
        Click();
        return true;
    }
    if (Message.Msg == WM_DRAWITEM) {
        Draw(reinterpret_cast<void*>(Message.LParam));
        Message.Result = TRUE;
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}

void TButton::Draw(void* DrawItem)
{
    const auto* item = static_cast<const DRAWITEMSTRUCT*>(DrawItem);
    const HDC dc = item->hDC;
    const bool pressed = item->itemState & ODS_SELECTED;
    const bool disabled = item->itemState & ODS_DISABLED;
    const bool focused = (item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT);
    const TColor face = EffectiveColor(), text = Font().Color();

    // A border, the accent's for the default button; inside it the face, a
    // shade lighter than the surface, more when hot, the accent's when pressed.
    RECT r = item->rcItem;
    FillSolid(dc, r, FDefault && !disabled ? ColorToRGB(clHighlight) : LineColor(face, text));
    InflateRect(&r, -1, -1);
    FillSolid(dc, r, pressed ? MixColors(face, clHighlight, 40) : MixColors(face, text, FHot && !disabled ? 20 : 10));

    RECT caption = r;
    if (pressed) OffsetRect(&caption, 1, 1);
    const HGDIOBJ oldFont = SelectObject(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(disabled ? clGrayText : text));
    DrawTextW(dc, FText.c_str(), static_cast<int>(FText.size()), &caption,
              CaptionFormat(item->itemState & ODS_NOACCEL) | DT_CENTER | DT_VCENTER);
    SelectObject(dc, oldFont);
    if (focused) { // a solid line in the text's colour: the dotted one all but vanishes on a dark face
        InflateRect(&r, -2, -2);
        SetDCBrushColor(dc, ColorToRGB(disabled ? clGrayText : text));
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
}

void TButton::Click()
{
    TWinControl::Click();
    if (ModalResult != mrNone)
        if (TForm* form = ParentForm()) form->SetModalResult(ModalResult);
}

// ---------------------------------------------------------------- TCheckBox

// A state is shown in the window as it stands.
static_assert(cbUnchecked == BST_UNCHECKED && cbChecked == BST_CHECKED && cbGrayed == BST_INDETERMINATE);

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 97, 17);
    SetTabStop(true);
    SetParentColor(true);
}

void TCheckBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    UseButtonClass(Params, BS_3STATE); // the state is ours; clicks come as BN_CLICKED
}

void TCheckBox::InitWnd()
{
    TWinControl::InitWnd();
    ShowCheckState(FHandle, FState);
}

void TCheckBox::SetState(TCheckBoxState Value)
{
    if (Value == FState) return;
    FState = Value;
    ShowCheckState(FHandle, Value);
    Click();
}

void TCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

bool TCheckBox::ReflectedMessage(TMessage& Message)
{
    if (IsButtonClick(Message)) {
        Toggle();
        if (TAction* action = Action()) {
            action->SetChecked(Checked());
            if (action->OnExecute) action->OnExecute(action);
        }
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}

void TCheckBox::ActionChanged()
{
    TAction* action = Action();
    SetCaption(action->Caption());
    SetHint(action->Hint());
    SetEnabled(action->Enabled());
    SetVisible(action->Visible());
    SetChecked(action->Checked());
}

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 113, 17);
    SetParentColor(true);
}

void TRadioButton::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    UseButtonClass(Params, BS_RADIOBUTTON);
}

void TRadioButton::InitWnd()
{
    TWinControl::InitWnd();
    ShowCheckState(FHandle, FChecked ? BST_CHECKED : BST_UNCHECKED);
}

void TRadioButton::SetChecked(bool Value)
{
    if (Value == FChecked) return;
    FChecked = Value;
    SetTabStop(Value);
    ShowCheckState(FHandle, Value ? BST_CHECKED : BST_UNCHECKED);
    if (Value) {
        if (Parent())
            for (TControl* c : Parent()->ControlList())
                if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this) other->SetChecked(false);
        Click();
    }
}

bool TRadioButton::ReflectedMessage(TMessage& Message)
{
    if (IsButtonClick(Message)) {
        SetChecked(true);
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}

// ---------------------------------------------------------------- TEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 121, 23);
    SetTabStop(true);
    SetColor(clWindow);
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = L"EDIT";
    Params.OwnClass = false;
    Params.Style |= ES_AUTOHSCROLL;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    if (FReadOnly) Params.Style |= ES_READONLY;
}

void TCustomEdit::InitWnd()
{
    TWinControl::InitWnd();
    SendMessageW(H(FHandle), EM_SETREADONLY, FReadOnly, 0);
    // Lift the control's own limit (32 767 characters), which would cut text appended from code.
    SendMessageW(H(FHandle), EM_SETLIMITTEXT, 0, 0);
    if (!FTextHint.empty()) SendMessageW(H(FHandle), EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(FTextHint.c_str()));
}

void TCustomEdit::SetTextHint(const std::wstring& Value)
{
    FTextHint = Value;
    if (FHandle) SendMessageW(H(FHandle), EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(FTextHint.c_str()));
}

std::wstring TCustomEdit::GetText() const
{
    if (!FHandle) return FText;
    int len = GetWindowTextLengthW(H(FHandle));
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    int got = GetWindowTextW(H(FHandle), text.data(), len + 1);
    text.resize(static_cast<size_t>(got));
    return text;
}

void TCustomEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (FHandle) SendMessageW(H(FHandle), EM_SETREADONLY, Value, 0);
}

void TCustomEdit::SelectAll()
{
    if (FHandle) SendMessageW(H(FHandle), EM_SETSEL, 0, -1);
}

bool TCustomEdit::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == EN_CHANGE) {
        if (FHandle) FText = GetText();
        if (OnChange) OnChange(this);
        return true;
    }
    // A read-only edit is painted as static text; it keeps the edit's colours.
    if (Message.Msg == WM_CTLCOLORSTATIC) Message.Msg = WM_CTLCOLOREDIT;
    return TWinControl::ReflectedMessage(Message);
}

// ---------------------------------------------------------------- TMemo

namespace {
// Every line ends with CR LF, so an empty line is kept wherever it stands, even
// as the only line. A last line without a break (typed or set as text) counts too.
std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t pos = text.find(L"\r\n", start);
        if (pos == std::wstring::npos) pos = text.size();
        lines.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
    return lines;
}

bool EndsWithBreak(const std::wstring& text) { return text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0; }
} // namespace

int TMemoLines::Count() const { return static_cast<int>(SplitLines(FMemo->GetText()).size()); }

std::wstring TMemoLines::Strings(int Index) const
{
    auto lines = SplitLines(FMemo->GetText());
    if (Index < 0 || Index >= static_cast<int>(lines.size()))
        throw ERangeError(L"List index out of bounds (" + std::to_wstring(Index) + L")");
    return lines[static_cast<size_t>(Index)];
}

std::wstring TMemoLines::Text() const { return FMemo->GetText(); }

void TMemoLines::SetText(const std::wstring& Value) { FMemo->SetText(ReplaceEnters(Value, L"\r\n")); }

void TMemoLines::Clear() { FMemo->SetText(L""); }

void TMemoLines::Add(const std::wstring& Line)
{
    std::wstring current = FMemo->GetText();
    std::wstring piece = ReplaceEnters(Line, L"\r\n") + L"\r\n";
    // A last line without its break (typed or set as text) gets one first.
    if (!current.empty() && !EndsWithBreak(current)) piece.insert(0, L"\r\n");
    if (FMemo->FHandle) {
        // Append at the end without resetting the whole text.
        HWND h = H(FMemo->FHandle);
        int len = GetWindowTextLengthW(h);
        SendMessageW(h, EM_SETSEL, len, len);
        SendMessageW(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    }
    FMemo->FText = current + piece;
}

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner) { SetBoundsFields(0, 0, 185, 89); }

void TMemo::CreateParams(TCreateParams& Params)
{
    TCustomEdit::CreateParams(Params);
    Params.Style &= ~ES_AUTOHSCROLL;
    Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (!FWordWrap) Params.Style |= ES_AUTOHSCROLL;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

void TMemo::WndProc(TMessage& Message)
{
    // Asked with the key's message, the system's multi-line edit takes itself
    // to be in a dialog from then on, and answers Esc by closing its parent.
    // The toolkit's message loop does the dialog keys itself.
    if (Message.Msg == WM_GETDLGCODE) Message.LParam = 0;
    TCustomEdit::WndProc(Message);
}

void TMemo::SetScrollBars(TScrollStyle Value)
{
    if (Value == FScrollBars) return;
    FText = GetText();
    FScrollBars = Value;
    RecreateWnd();
}

void TMemo::SetWordWrap(bool Value)
{
    if (Value == FWordWrap) return;
    FText = GetText();
    FWordWrap = Value;
    RecreateWnd();
}

void TMemo::ScrollToEnd()
{
    if (FHandle) SendMessageW(H(FHandle), WM_VSCROLL, SB_BOTTOM, 0);
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner)
{
    SetBoundsFields(0, 0, 3, 15);
    SetParentColor(true);
}

void TLabel::CreateParams(TCreateParams& Params)
{
    TControl::CreateParams(Params);
    Params.WinClassName = L"STATIC";
    Params.OwnClass = false;
    Params.Style |= SS_NOTIFY;
    switch (FAlignment) {
    case taLeftJustify: Params.Style |= FWordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP; break;
    case taRightJustify: Params.Style |= SS_RIGHT; break;
    case taCenter: Params.Style |= SS_CENTER; break;
    }
    if (FLayout == tlCenter) Params.Style |= SS_CENTERIMAGE;
}

void TLabel::FontChanged()
{
    TControl::FontChanged();
    AdjustSize();
}

void TLabel::AdjustSize()
{
    if (!FAutoSize || IsDestroying()) return;
    TPoint size = TextExtent(Font(), FText, FWordWrap ? Width() : 0);
    bool keepHeight = Align() == alLeft || Align() == alRight || Align() == alClient;
    bool keepWidth = FWordWrap || Align() == alTop || Align() == alBottom || Align() == alClient;
    SetBounds(Left(), Top(), keepWidth ? Width() : size.X, keepHeight ? Height() : size.Y);
}

void TLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustSize();
}

void TLabel::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    RecreateWnd();
}

void TLabel::SetLayout(TTextLayout Value)
{
    if (Value == FLayout) return;
    FLayout = Value;
    RecreateWnd();
}

void TLabel::SetWordWrap(bool Value)
{
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    RecreateWnd();
    AdjustSize();
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) { SetBoundsFields(0, 0, 185, 105); }

void TGroupBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    UseButtonClass(Params, BS_GROUPBOX | WS_CLIPCHILDREN);
    Params.ExStyle |= WS_EX_CONTROLPARENT;
}

TRect TGroupBox::AlignArea() const
{
    // Inside the frame and below the caption line.
    TRect r{0, 0, Width(), Height()};
    r.Top += TextExtent(Font(), L"0").Y + 2;
    r.Left += 2;
    r.Right -= 2;
    r.Bottom -= 2;
    return r;
}

void TGroupBox::WndProc(TMessage& Message)
{
    const bool drawn = StyleDrawsButtons();
    switch (Message.Msg) {
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(H(FHandle), &r);
        FillRect(reinterpret_cast<HDC>(Message.WParam), &r, static_cast<HBRUSH>(BackgroundBrush()));
        Message.Result = 1;
        return;
    }
    case WM_PAINT:
        if (drawn) {
            PAINTSTRUCT ps;
            BeginPaint(H(FHandle), &ps);
            Paint(ps.hdc);
            EndPaint(H(FHandle), &ps);
            Message.Result = 0;
            return;
        }
        break;
    case WM_PRINTCLIENT:
        if (drawn) {
            Paint(reinterpret_cast<HDC>(Message.WParam));
            Message.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TWinControl::WndProc(Message);
    // The system's procedure paints its own look straight away when the enabled
    // state or the keyboard cues change (which show or hide the caption's
    // underline): paint ours over it now.
    if (drawn && FHandle && (Message.Msg == WM_ENABLE || Message.Msg == WM_UPDATEUISTATE))
        RedrawWindow(H(FHandle), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TGroupBox::Paint(void* DC)
{
    const HDC dc = static_cast<HDC>(DC);
    RECT client{};
    GetClientRect(H(FHandle), &client);
    FillRect(dc, &client, static_cast<HBRUSH>(BackgroundBrush()));
    const HGDIOBJ oldFont = SelectObject(dc, Font().Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);

    // The caption near the left end of the top line, the frame's top through
    // the middle of the caption and broken behind it, with a little air.
    constexpr int kIndent = 8, kGap = 2;
    const UINT format = CaptionFormat(SendMessageW(H(FHandle), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL);
    RECT caption{kIndent, 0, kIndent, metrics.tmHeight};
    if (!FText.empty()) {
        DrawTextW(dc, FText.c_str(), static_cast<int>(FText.size()), &caption, format | DT_CALCRECT);
        caption.right = std::min<LONG>(caption.right, client.right - kIndent);
    }
    const TColor face = EffectiveColor(), text = Font().Color();
    const RECT frame{client.left, metrics.tmHeight / 2, client.right, client.bottom};
    const int saved = SaveDC(dc);
    if (!FText.empty()) ExcludeClipRect(dc, caption.left - kGap, caption.top, caption.right + kGap, caption.bottom);
    SetDCBrushColor(dc, LineColor(face, text));
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    RestoreDC(dc, saved);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? text : clGrayText));
    DrawTextW(dc, FText.c_str(), static_cast<int>(FText.size()), &caption, format);
    SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------- TScrollBar

TScrollBar::TScrollBar(TComponent* AOwner) : TRangeControl(AOwner) { SetBoundsFields(0, 0, 121, 17); }

void TScrollBar::CreateParams(TCreateParams& Params)
{
    TRangeControl::CreateParams(Params);
    Params.WinClassName = L"SCROLLBAR";
    Params.OwnClass = false;
    Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::InitWnd()
{
    TRangeControl::InitWnd();
    PushParams();
}

int TScrollBar::MaxPosition() const { return FPageSize > 0 ? std::max(FMin, FMax - FPageSize + 1) : FMax; }

void TScrollBar::PushParams()
{
    if (!FHandle) return;
    SCROLLINFO si{sizeof(si)};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = FMin;
    si.nMax = FMax;
    si.nPage = static_cast<UINT>(FPageSize);
    si.nPos = FPosition;
    SetScrollInfo(H(FHandle), SB_CTL, &si, TRUE);
}

void TScrollBar::SetPageSize(int Value)
{
    FPageSize = std::clamp(Value, 0, FMax - FMin + 1);
    SetParams(FPosition, FMin, FMax);
    PushParams();
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (Value == FKind) return;
    FKind = Value;
    SetBoundsFields(Left(), Top(), Height(), Width()); // a bar turned on its side
    RecreateWnd();
}

bool TScrollBar::ReflectedMessage(TMessage& Message)
{
    // The native bar only reports what the user did; moving is ours.
    if (Message.Msg != WM_HSCROLL && Message.Msg != WM_VSCROLL) return TRangeControl::ReflectedMessage(Message);
    int pos = FPosition;
    switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: pos -= SmallChange; break;
    case SB_LINEDOWN: pos += SmallChange; break;
    case SB_PAGEUP: pos -= LargeChange; break;
    case SB_PAGEDOWN: pos += LargeChange; break;
    case SB_TOP: pos = FMin; break;
    case SB_BOTTOM: pos = FMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: { // the 32-bit position, not the message's 16 bits
        SCROLLINFO si{sizeof(si)};
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(H(FHandle), SB_CTL, &si);
        pos = si.nTrackPos;
        break;
    }
    default: break;
    }
    SetPosition(pos);
    Message.Result = 0;
    return true;
}

// ---------------------------------------------------------------- TItemList

const std::wstring& TItemList::Strings(int Index) const
{
    if (Index < 0 || Index >= Count()) throw ERangeError(L"List index out of bounds (" + std::to_wstring(Index) + L")");
    return FItems[static_cast<size_t>(Index)];
}

void TItemList::SetStrings(int Index, const std::wstring& Value)
{
    Strings(Index); // checks the index
    FItems[static_cast<size_t>(Index)] = Value;
    Changed(TItemChange::Replaced, Index);
}

TObject* TItemList::Objects(int Index) const
{
    Strings(Index);
    return FObjects[static_cast<size_t>(Index)];
}

void TItemList::SetObjects(int Index, TObject* Value)
{
    Strings(Index);
    FObjects[static_cast<size_t>(Index)] = Value;
}

int TItemList::AddObject(const std::wstring& Item, TObject* Obj)
{
    FItems.push_back(Item);
    FObjects.push_back(Obj);
    Changed(TItemChange::Added, Count() - 1);
    return Count() - 1;
}

void TItemList::Insert(int Index, const std::wstring& Item, TObject* Obj)
{
    if (Index < 0 || Index > Count()) throw ERangeError(L"List index out of bounds (" + std::to_wstring(Index) + L")");
    FItems.insert(FItems.begin() + Index, Item);
    FObjects.insert(FObjects.begin() + Index, Obj);
    Changed(TItemChange::Inserted, Index);
}

void TItemList::Delete(int Index)
{
    Strings(Index); // checks the index
    FItems.erase(FItems.begin() + Index);
    FObjects.erase(FObjects.begin() + Index);
    Changed(TItemChange::Deleted, Index);
}

void TItemList::Exchange(int A, int B)
{
    Strings(A);
    Strings(B);
    if (A == B) return;
    std::swap(FItems[static_cast<size_t>(A)], FItems[static_cast<size_t>(B)]);
    std::swap(FObjects[static_cast<size_t>(A)], FObjects[static_cast<size_t>(B)]);
    Changed(TItemChange::Exchanged, A, B);
}

void TItemList::Clear()
{
    const int before = Count();
    FItems.clear();
    FObjects.clear();
    Changed(TItemChange::Reset, before);
}

void TItemList::Assign(std::vector<std::wstring> Items)
{
    const int before = Count();
    FItems = std::move(Items);
    FObjects.assign(FItems.size(), nullptr);
    Changed(TItemChange::Reset, before);
}

int TItemList::IndexOf(const std::wstring& Item) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(FItems[static_cast<size_t>(i)], Item)) return i;
    return -1;
}

std::wstring TItemList::Text() const
{
    std::wstring text;
    for (const std::wstring& item : FItems) text += item + L"\r\n";
    return text;
}

void TItemList::SetText(const std::wstring& Value)
{
    // Lines end with CR LF, LF or CR; a last line without a break counts too.
    std::vector<std::wstring> lines;
    std::wstring line;
    for (size_t i = 0; i < Value.size(); ++i) {
        wchar_t c = Value[i];
        if (c == L'\r' || c == L'\n') {
            lines.push_back(line);
            line.clear();
            if (c == L'\r' && i + 1 < Value.size() && Value[i + 1] == L'\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    Assign(std::move(lines));
}

void TItemList::Changed(TItemChange Change, int Index, int Other)
{
    if (OnItemChange)
        OnItemChange(Change, Index, Other);
    else if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------- TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 145, 23);
    SetTabStop(true);
    SetColor(clWindow);
    FItems.OnChange = [this] {
        if (FItemIndex >= FItems.Count()) FItemIndex = -1;
        PushItems();
    };
}

void TCustomComboBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = L"COMBOBOX";
    Params.OwnClass = false;
    Params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | (FStyle == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
    Params.Height = 200; // the window's height includes the dropped-down list
}

void TCustomComboBox::InitWnd()
{
    TWinControl::InitWnd();
    std::wstring text = FText;
    PushItems();
    if (FItemIndex < 0 && FStyle == csDropDown) SetWindowTextW(H(FHandle), text.c_str());
}

void TCustomComboBox::PushItems()
{
    if (!FHandle) return;
    HWND h = H(FHandle);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& item : FItems.List()) SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
}

int TCustomComboBox::ItemIndex() const
{
    if (!FHandle) return FItemIndex;
    return static_cast<int>(SendMessageW(H(FHandle), CB_GETCURSEL, 0, 0));
}

void TCustomComboBox::SetItemIndex(int Value)
{
    if (Value < 0 || Value >= FItems.Count()) Value = -1;
    FItemIndex = Value;
    FText = Value >= 0 ? FItems[Value] : std::wstring();
    if (FHandle) SendMessageW(H(FHandle), CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (Value == FStyle) return;
    FText = GetText();
    FItemIndex = ItemIndex();
    FStyle = Value;
    RecreateWnd();
}

std::wstring TCustomComboBox::GetText() const
{
    if (!FHandle) return FText;
    int len = GetWindowTextLengthW(H(FHandle));
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(H(FHandle), text.data(), len + 1)));
    return text;
}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}

bool TCustomComboBox::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_COMMAND && (HIWORD(Message.WParam) == CBN_SELCHANGE || HIWORD(Message.WParam) == CBN_EDITCHANGE)) {
        FItemIndex = ItemIndex();
        if (HIWORD(Message.WParam) == CBN_SELCHANGE && FItemIndex >= 0)
            FText = FItems[FItemIndex];
        else
            FText = GetText();
        Change();
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}

// ---------------------------------------------------------------- TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    // Changes of single items reach the window one by one, so the selection of the other items stays.
    FItems.OnItemChange = [this](TItemChange change, int index, int other) {
        const HWND h = H(FHandle);
        switch (change) {
        case TItemChange::Added:
        case TItemChange::Inserted:
            if (h)
                PushItem(index, change == TItemChange::Inserted);
            else
                FSelected.insert(FSelected.begin() + index, false);
            if (!h && change == TItemChange::Inserted && FItemIndex >= index) ++FItemIndex;
            break;
        case TItemChange::Deleted:
            if (h) {
                SendMessageW(h, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
            } else {
                FSelected.erase(FSelected.begin() + index);
                if (FItemIndex == index && !FMultiSelect)
                    FItemIndex = -1; // as the window does: the chosen item is gone
                else if (FItemIndex > index || FItemIndex >= FItems.Count())
                    --FItemIndex;
            }
            break;
        case TItemChange::Exchanged: {
            const bool selIndex = Selected(index), selOther = Selected(other);
            const int focus = ItemIndex();
            for (int i : {index, other}) {
                if (h) {
                    SendMessageW(h, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
                    PushItem(i, true);
                }
            }
            // Selections travel with their items; a single choice stays where it was.
            if (FMultiSelect) {
                SetSelected(index, selOther);
                SetSelected(other, selIndex);
            }
            if (focus >= 0) SetItemIndex(focus);
            break;
        }
        case TItemChange::Replaced: {
            const bool sel = Selected(index);
            const int focus = ItemIndex();
            if (h) {
                SendMessageW(h, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
                PushItem(index, true);
            }
            if (FMultiSelect) SetSelected(index, sel);
            if (focus >= 0) SetItemIndex(focus);
            break;
        }
        case TItemChange::Reset:
            FSelected.assign(static_cast<size_t>(FItems.Count()), false);
            if (FItemIndex >= FItems.Count()) FItemIndex = -1;
            PushItems();
            break;
        }
        ItemsChanged(change, index);
    };
}

void TCustomListBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = L"LISTBOX";
    Params.OwnClass = false;
    Params.Style |= WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::InitWnd()
{
    TWinControl::InitWnd();
    if (FItemHeight > 0) SendMessageW(H(FHandle), LB_SETITEMHEIGHT, 0, FItemHeight);
    SendMessageW(H(FHandle), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
    PushItems();
}

void TCustomListBox::FontChanged()
{
    TWinControl::FontChanged(); // the window measures its items anew
    if (FHandle && FItemHeight > 0) {
        SendMessageW(H(FHandle), LB_SETITEMHEIGHT, 0, FItemHeight);
        Invalidate();
    }
}

void TCustomListBox::PushItem(int Index, bool Insert)
{
    SendMessageW(H(FHandle), Insert ? LB_INSERTSTRING : LB_ADDSTRING, Insert ? static_cast<WPARAM>(Index) : 0,
                 reinterpret_cast<LPARAM>(FItems[Index].c_str()));
}

void TCustomListBox::PushItems()
{
    if (!FHandle) return;
    HWND h = H(FHandle);
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    SendMessageW(h, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& item : FItems.List()) SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (FMultiSelect) {
        for (int i = 0; i < FItems.Count() && i < static_cast<int>(FSelected.size()); ++i)
            if (FSelected[static_cast<size_t>(i)]) SendMessageW(h, LB_SETSEL, TRUE, i);
        if (FItemIndex >= 0) SendMessageW(h, LB_SETCARETINDEX, static_cast<WPARAM>(FItemIndex), FALSE);
    } else {
        SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
    }
    SendMessageW(h, LB_SETTOPINDEX, static_cast<WPARAM>(FTopIndex), 0);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    Invalidate();
}

// Keeps what only the window knew when the window goes (a change of style makes a new one).
void TCustomListBox::PullState()
{
    FItemIndex = ItemIndex();
    FTopIndex = TopIndex();
    std::vector<bool> selected(static_cast<size_t>(FItems.Count()));
    for (int i = 0; i < FItems.Count(); ++i) selected[static_cast<size_t>(i)] = Selected(i);
    FSelected = std::move(selected);
}

void TCustomListBox::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_DESTROY) PullState();
    TWinControl::WndProc(Message);
}

int TCustomListBox::ItemIndex() const
{
    if (!FHandle) return FItemIndex;
    if (!FMultiSelect) return static_cast<int>(SendMessageW(H(FHandle), LB_GETCURSEL, 0, 0));
    return FItems.Count() == 0 ? -1 : static_cast<int>(SendMessageW(H(FHandle), LB_GETCARETINDEX, 0, 0));
}

void TCustomListBox::SetItemIndex(int Value)
{
    if (Value < 0 || Value >= FItems.Count()) Value = -1;
    FItemIndex = Value;
    if (!FHandle) {
        if (!FMultiSelect) FSelected.assign(static_cast<size_t>(FItems.Count()), false);
        if (!FMultiSelect && Value >= 0) FSelected[static_cast<size_t>(Value)] = true;
        return;
    }
    if (FMultiSelect)
        SendMessageW(H(FHandle), LB_SETCARETINDEX, static_cast<WPARAM>(Value), FALSE);
    else
        SendMessageW(H(FHandle), LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (Value == FMultiSelect) return;
    if (FHandle) PullState();
    FMultiSelect = Value;
    RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value)
{
    if (Value == FExtendedSelect) return;
    FExtendedSelect = Value;
    RecreateWnd();
}

bool TCustomListBox::Selected(int Index) const
{
    FItems.Strings(Index); // checks the index
    if (!FHandle) return Index < static_cast<int>(FSelected.size()) && FSelected[static_cast<size_t>(Index)];
    return SendMessageW(H(FHandle), LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
}

void TCustomListBox::SetSelected(int Index, bool Value)
{
    FItems.Strings(Index);
    if (!FMultiSelect) {
        if (Value)
            SetItemIndex(Index);
        else if (ItemIndex() == Index)
            SetItemIndex(-1);
        return;
    }
    if (FHandle)
        SendMessageW(H(FHandle), LB_SETSEL, Value, Index);
    else
        FSelected[static_cast<size_t>(Index)] = Value;
}

int TCustomListBox::SelCount() const
{
    if (!FMultiSelect) return ItemIndex() >= 0 ? 1 : 0;
    if (FHandle) return static_cast<int>(SendMessageW(H(FHandle), LB_GETSELCOUNT, 0, 0));
    return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::ClearSelection()
{
    if (!FMultiSelect) {
        SetItemIndex(-1);
    } else if (FHandle) {
        SendMessageW(H(FHandle), LB_SETSEL, FALSE, -1);
    } else {
        FSelected.assign(FSelected.size(), false);
    }
}

int TCustomListBox::ItemHeight() const
{
    if (FHandle) return static_cast<int>(SendMessageW(H(FHandle), LB_GETITEMHEIGHT, 0, 0));
    return FItemHeight > 0 ? FItemHeight : TextExtent(Font(), L"Wg").Y;
}

void TCustomListBox::ChangeScale(int FromDpi, int ToDpi)
{
    TWinControl::ChangeScale(FromDpi, ToDpi);
    if (FItemHeight > 0) SetItemHeight(FScaledItemHeight.Rescale(FItemHeight, FromDpi, ToDpi));
}

void TCustomListBox::SetItemHeight(int Value)
{
    FItemHeight = std::max(0, Value);
    if (FHandle && FItemHeight > 0) {
        SendMessageW(H(FHandle), LB_SETITEMHEIGHT, 0, FItemHeight);
        Invalidate();
    }
}

int TCustomListBox::TopIndex() const
{
    if (!FHandle) return FTopIndex;
    return static_cast<int>(SendMessageW(H(FHandle), LB_GETTOPINDEX, 0, 0));
}

void TCustomListBox::SetTopIndex(int Value)
{
    FTopIndex = std::max(0, Value);
    if (FHandle) SendMessageW(H(FHandle), LB_SETTOPINDEX, static_cast<WPARAM>(FTopIndex), 0);
}

void TCustomListBox::SetScrollWidth(int Value)
{
    FScrollWidth = std::max(0, Value);
    if (FHandle) SendMessageW(H(FHandle), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
}

int TCustomListBox::ItemAtPos(int X, int Y) const
{
    if (!FHandle) return -1;
    RECT client{};
    GetClientRect(H(FHandle), &client);
    if (X < 0 || Y < 0 || X >= client.right || Y >= client.bottom) return -1;
    LRESULT hit = SendMessageW(H(FHandle), LB_ITEMFROMPOINT, 0, MAKELPARAM(X, Y));
    if (HIWORD(hit) != 0) return -1; // below the last item
    int index = LOWORD(hit);
    return index < FItems.Count() ? index : -1;
}

void TCustomListBox::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomListBox::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TCustomListBox::ItemsChanged(TItemChange, int) {}

bool TCustomListBox::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE) {
        FItemIndex = ItemIndex();
        Change();
        return true;
    }
    if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_DBLCLK) {
        FItemIndex = ItemIndex();
        DblClick();
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}
