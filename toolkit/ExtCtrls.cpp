#include "toolkit/ExtCtrls.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <map>

#include "core/QuillCore.Error.h"
#include "toolkit/Internal.h"

namespace {
HWND H(THandle h) { return static_cast<HWND>(h); }
} // namespace

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) { SetBoundsFields(0, 0, 185, 41); }

void TPanel::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
}

int TPanel::BevelWidth() const { return (FBevelOuter != bvNone ? 1 : 0) + (FBevelInner != bvNone ? 1 : 0); }

TRect TPanel::AlignArea() const
{
    int b = BevelWidth();
    TRect r = ClientRect();
    return {r.Left + b, r.Top + b, r.Right - b, r.Bottom - b};
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    Invalidate();
    Realign();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    Invalidate();
    Realign();
}

void TPanel::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(H(FHandle), &ps);
        RECT r{};
        GetClientRect(H(FHandle), &r);
        for (TBevelCut cut : {FBevelOuter, FBevelInner}) {
            if (cut == bvNone) continue;
            DrawEdge(dc, &r, cut == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        }
        std::wstring text = Caption();
        if (!text.empty()) {
            HGDIOBJ old = SelectObject(dc, Font().Handle());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, ColorToRGB(Font().Color()));
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SelectObject(dc, old);
        }
        EndPaint(H(FHandle), &ps);
        Message.Result = 0;
        return;
    }
    TWinControl::WndProc(Message);
}

// ---------------------------------------------------------------- TImage

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    SetBoundsFields(0, 0, 105, 105);
    SetParentColor(true);
    FPicture.OnChange = [this] { Invalidate(); };
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
}

void TImage::SetProportional(bool Value)
{
    FProportional = Value;
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    Invalidate();
}

TRect TImage::DestRect() const
{
    // A picture's own size is a design size: at another DPI it is drawn
    // scaled with the rest of the window, smoothly (TPicture::Draw).
    int w = ScaleValue(FPicture.Width()), h = ScaleValue(FPicture.Height());
    int cw = Width(), ch = Height();
    if (w <= 0 || h <= 0) return {};
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && cw > 0 && ch > 0) {
            // Fit inside, keeping the aspect ratio.
            if (static_cast<long long>(cw) * h > static_cast<long long>(ch) * w) {
                w = static_cast<int>(static_cast<long long>(w) * ch / h);
                h = ch;
            } else {
                h = static_cast<int>(static_cast<long long>(h) * cw / w);
                w = cw;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int x = FCenter ? (cw - w) / 2 : 0, y = FCenter ? (ch - h) / 2 : 0;
    return {x, y, x + w, y + h};
}

void TImage::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(H(FHandle), &ps);
        FPicture.Draw(dc, DestRect());
        EndPaint(H(FHandle), &ps);
        Message.Result = 0;
        return;
    }
    TControl::WndProc(Message);
}

// ---------------------------------------------------------------- TTimer

namespace {
std::map<uintptr_t, TTimer*>& Timers()
{
    static std::map<uintptr_t, TTimer*> timers;
    return timers;
}
} // namespace

struct TTimerAccess {
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD)
    {
        auto it = Timers().find(id);
        if (it == Timers().end()) return;
        TTimer* timer = it->second;
        try {
            if (timer->OnTimer) timer->OnTimer(timer);
        } catch (...) {
            toolkit_internal::HandleException(std::current_exception());
        }
    }
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

TTimer::~TTimer()
{
    FEnabled = false;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    if (FId) {
        KillTimer(nullptr, FId);
        Timers().erase(FId);
        FId = 0;
    }
    if (FEnabled && FInterval > 0 && !IsDestroying()) {
        FId = SetTimer(nullptr, 0, FInterval, TTimerAccess::Proc);
        if (FId) Timers()[FId] = this;
    }
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value)
{
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

// ---------------------------------------------------------------- TCustomLabeledEdit

TCustomLabeledEdit::TCustomLabeledEdit(TComponent* AOwner) : TCustomEdit(AOwner), FSubLabel(new TLabel(this))
{
    FSubLabel->SetName(L"SubLabel");
}

void TCustomLabeledEdit::Notification(TComponent* AComponent)
{
    TCustomEdit::Notification(AComponent);
    if (AComponent == FSubLabel) FSubLabel = nullptr;
}

void TCustomLabeledEdit::PlaceLabel()
{
    if (!FSubLabel) return;
    int x = Left(), y = Top();
    switch (FLabelPosition) {
    case lpAbove: y = Top() - FSubLabel->Height() - FLabelSpacing; break;
    case lpBelow: y = Top() + Height() + FLabelSpacing; break;
    case lpLeft:
        x = Left() - FSubLabel->Width() - FLabelSpacing;
        y = Top() + (Height() - FSubLabel->Height()) / 2;
        break;
    case lpRight:
        x = Left() + Width() + FLabelSpacing;
        y = Top() + (Height() - FSubLabel->Height()) / 2;
        break;
    }
    FSubLabel->SetBounds(x, y, FSubLabel->Width(), FSubLabel->Height());
}

void TCustomLabeledEdit::SetParent(TWinControl* AParent)
{
    TCustomEdit::SetParent(AParent);
    if (FSubLabel) FSubLabel->SetParent(AParent);
    PlaceLabel();
}

void TCustomLabeledEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    PlaceLabel();
}

void TCustomLabeledEdit::SetVisible(bool Value)
{
    TCustomEdit::SetVisible(Value);
    if (FSubLabel) FSubLabel->SetVisible(Value);
}

void TCustomLabeledEdit::SetEnabled(bool Value)
{
    TCustomEdit::SetEnabled(Value);
    if (FSubLabel) FSubLabel->SetEnabled(Value);
}

void TCustomLabeledEdit::SetLabelPosition(TLabelPosition Value)
{
    FLabelPosition = Value;
    PlaceLabel();
}

void TCustomLabeledEdit::SetLabelSpacing(int Value)
{
    FLabelSpacing = Value;
    PlaceLabel();
}

// ---------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner)
{
    SetTabStop(true);
    FItems.OnChange = [this] { MakeButtons(); };
}

TRadioButton* TRadioGroup::Buttons(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FButtons.size()))
        throw ERangeError(L"List index out of bounds (" + std::to_wstring(Index) + L")");
    return FButtons[static_cast<size_t>(Index)];
}

void TRadioGroup::MakeButtons()
{
    for (TRadioButton* button : FButtons) button->Free();
    FButtons.clear();
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    for (int i = 0; i < FItems.Count(); ++i) {
        auto* button = new TRadioButton(this);
        button->SetCaption(FItems[i]);
        button->SetParent(this);
        button->SetChecked(i == FItemIndex);
        button->OnClick = [this, i](TObject*) {
            if (FItemIndex == i) return;
            FItemIndex = i;
            Click();
        };
        FButtons.push_back(button);
    }
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
    if (FButtons.empty()) return;
    TRect area = AlignArea();
    area.Left += 6;
    int count = static_cast<int>(FButtons.size());
    int rows = (count + FColumns - 1) / FColumns;
    int columnWidth = area.Width() / FColumns;
    int rowHeight = std::max(1, area.Height() / rows);
    for (int i = 0; i < count; ++i) {
        int column = i / rows, row = i % rows;
        int height = std::min(rowHeight, TextExtent(Font(), L"0").Y + 4);
        FButtons[static_cast<size_t>(i)]->SetBounds(area.Left + column * columnWidth,
                                                    area.Top + row * rowHeight + (rowHeight - height) / 2,
                                                    columnWidth - 4, height);
    }
}

void TRadioGroup::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TGroupBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int Value)
{
    if (Value < 0 || Value >= FItems.Count()) Value = -1;
    FItemIndex = Value;
    for (int i = 0; i < static_cast<int>(FButtons.size()); ++i) FButtons[static_cast<size_t>(i)]->SetChecked(i == Value);
}

void TRadioGroup::SetColumns(int Value)
{
    FColumns = std::clamp(Value, 1, 16);
    ArrangeButtons();
}

// ---------------------------------------------------------------- TShape

TShape::TShape(TComponent* AOwner) : TControl(AOwner)
{
    SetBoundsFields(0, 0, 65, 65);
    SetParentColor(true);
    FBrush.OnChange = [this] { Invalidate(); };
    FPen.OnChange = [this] { Invalidate(); };
}

void TShape::SetShape(TShapeType Value)
{
    FShape = Value;
    Invalidate();
}

void TShape::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(H(FHandle), &ps);
        RECT r{};
        GetClientRect(H(FHandle), &r);
        FillRect(dc, &r, static_cast<HBRUSH>(BackgroundBrush()));
        int inset = FPen.Width() / 2;
        int x = inset, y = inset, w = r.right - FPen.Width() + 1, h = r.bottom - FPen.Width() + 1;
        if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
            int side = std::min(w, h);
            x += (w - side) / 2;
            y += (h - side) / 2;
            w = h = side;
        }
        HBRUSH brush = FBrush.Style() == bsClear ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                                 : CreateSolidBrush(ColorToRGB(FBrush.Color()));
        HPEN pen = CreatePen(PS_INSIDEFRAME, FPen.Width(), ColorToRGB(FPen.Color()));
        HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
        switch (FShape) {
        case stRectangle:
        case stSquare: Rectangle(dc, x, y, x + w, y + h); break;
        case stRoundRect:
        case stRoundSquare: RoundRect(dc, x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
        case stEllipse:
        case stCircle: Ellipse(dc, x, y, x + w, y + h); break;
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        if (FBrush.Style() != bsClear) DeleteObject(brush);
        EndPaint(H(FHandle), &ps);
        Message.Result = 0;
        return;
    }
    TControl::WndProc(Message);
}

// ---------------------------------------------------------------- TSplitter

TSplitter::TSplitter(TComponent* AOwner) : TControl(AOwner)
{
    SetBoundsFields(0, 0, 3, 100);
    SetAlign(alLeft);
    SetParentColor(true);
}

TControl* TSplitter::ResizedControl() const
{
    if (!Parent()) return nullptr;
    for (TControl* c : Parent()->ControlList()) {
        if (c == this || c->Align() != Align() || !c->Visible()) continue;
        bool touches = false;
        switch (Align()) {
        case alLeft: touches = c->Left() + c->Width() == Left(); break;
        case alRight: touches = c->Left() == Left() + Width(); break;
        case alTop: touches = c->Top() + c->Height() == Top(); break;
        case alBottom: touches = c->Top() == Top() + Height(); break;
        default: break;
        }
        if (touches) return c;
    }
    return nullptr;
}

void TSplitter::MoveTo(int Size)
{
    TControl* target = FDragged ? FDragged : ResizedControl();
    if (!target || !Parent()) return;
    TRect area = Parent()->AlignArea();
    int current = Horizontal() ? target->Height() : target->Width();
    // What is left beside the splitter after the change must stay at MinSize too.
    int room = (Horizontal() ? area.Height() - Height() : area.Width() - Width());
    for (TControl* c : Parent()->ControlList())
        if (c != target && c != this && c->Visible() && c->Align() != alNone && c->Align() != alClient &&
            Horizontal() == (c->Align() == alTop || c->Align() == alBottom))
            room -= Horizontal() ? c->Height() : c->Width();
    int most = std::max(MinSize, current + room - MinSize);
    Size = std::clamp(Size, MinSize, std::max(MinSize, std::min(most, room)));
    if (Horizontal())
        target->SetHeight(Size);
    else
        target->SetWidth(Size);
}

void TSplitter::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, Horizontal() ? IDC_SIZENS : IDC_SIZEWE));
        Message.Result = TRUE;
        return;
    case WM_LBUTTONDOWN: {
        FDragged = ResizedControl();
        if (!FDragged) break;
        POINT pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        ClientToScreen(H(FHandle), &pt);
        FStartMouse = Horizontal() ? pt.y : pt.x;
        FStartSize = Horizontal() ? FDragged->Height() : FDragged->Width();
        SetCapture(H(FHandle));
        Message.Result = 0;
        return;
    }
    case WM_MOUSEMOVE:
        if (FDragged && GetCapture() == H(FHandle)) {
            POINT pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
            ClientToScreen(H(FHandle), &pt);
            int delta = (Horizontal() ? pt.y : pt.x) - FStartMouse;
            // A control on the far edge grows when the splitter moves towards the near one.
            if (Align() == alRight || Align() == alBottom) delta = -delta;
            MoveTo(FStartSize + delta);
            Message.Result = 0;
            return;
        }
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (FDragged) {
            FDragged = nullptr;
            if (GetCapture() == H(FHandle)) ReleaseCapture();
            if (OnMoved) OnMoved(this);
            Message.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TControl::WndProc(Message);
}
