#include "toolkit/ExtCtrls.h"

#include <windows.h>

#include <algorithm>
#include <map>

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
    int w = FPicture.Width(), h = FPicture.Height();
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
