#include "toolkit/ButtonedEdit.h"

#include <windows.h>

#include "toolkit/Internal.h"

namespace {
HWND H(THandle h) { return static_cast<HWND>(h); }
} // namespace

// ---------------------------------------------------------------- TEditButton

TEditButton::TEditButton(TButtonedEdit* AEdit) : TControl(AEdit), FEdit(AEdit)
{
    SetBoundsFields(0, 0, 20, 20);
    SetParentColor(true);
    SetAlign(alRight);
    SetParent(AEdit);
}

void TEditButton::CreateParams(TCreateParams& Params)
{
    TControl::CreateParams(Params);
    Params.WinClassName.clear(); // the toolkit's own class: we paint it
    Params.OwnClass = true;
}

void TEditButton::SetImageIndex(int Value)
{
    FImageIndex = Value;
    Invalidate();
}

void TEditButton::SetHotImageIndex(int Value)
{
    FHotImageIndex = Value;
    Invalidate();
}

void TEditButton::SetVisible(bool Value)
{
    TControl::SetVisible(Value);
    FEdit->UpdateMargins();
}

void TEditButton::Paint(THandle DC)
{
    RECT r{};
    GetClientRect(H(FHandle), &r);
    FillRect(static_cast<HDC>(DC), &r, static_cast<HBRUSH>(BackgroundBrush()));
    TImageList* images = FEdit->Images();
    if (!images) return;
    int index = FHot && FHotImageIndex >= 0 ? FHotImageIndex : FImageIndex;
    images->Draw(DC, (r.right - images->Width()) / 2, (r.bottom - images->Height()) / 2, index);
}

void TEditButton::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(H(FHandle), &ps);
        Paint(dc);
        EndPaint(H(FHandle), &ps);
        Message.Result = 0;
        return;
    }
    case WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW)); // not the edit's I-beam
        Message.Result = TRUE;
        return;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        toolkit_internal::TrackHot(this, Message, FHot);
        break;
    case WM_LBUTTONUP:
        Click();
        if (FEdit->OnRightButtonClick) FEdit->OnRightButtonClick(FEdit);
        Message.Result = 0;
        return;
    default:
        break;
    }
    TControl::WndProc(Message);
}

// ---------------------------------------------------------------- TButtonedEdit

TButtonedEdit::TButtonedEdit(TComponent* AOwner) : TEdit(AOwner), FRightButton(new TEditButton(this))
{
    FRightButton->SetVisible(false);
}

void TButtonedEdit::CreateParams(TCreateParams& Params)
{
    TEdit::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
}

void TButtonedEdit::InitWnd()
{
    TEdit::InitWnd();
    UpdateMargins();
}

void TButtonedEdit::UpdateMargins()
{
    if (!FHandle) return;
    int right = FRightButton->Visible() ? FRightButton->Width() : 0;
    SendMessageW(H(FHandle), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, right));
}

void TButtonedEdit::SetImages(TImageList* Value)
{
    if (FImages) RemoveFreeNotification(FImages);
    FImages = Value;
    if (FImages) FreeNotification(FImages);
    FRightButton->Invalidate();
}

void TButtonedEdit::Notification(TComponent* AComponent)
{
    TEdit::Notification(AComponent);
    if (AComponent == FImages) FImages = nullptr;
}
