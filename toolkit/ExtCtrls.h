#pragma once
// Panels, images and timers.
#include "toolkit/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container with an optional bevel and a centred caption.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPanel"; }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TRect AlignArea() const override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void TextChanged() override { Invalidate(); }

private:
    int BevelWidth() const;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
};

// Shows a picture: at its own size in the top-left corner, centred, stretched,
// or (Proportional) scaled down to fit while keeping its aspect ratio.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TImage"; }
    TPicture& Picture() { return FPicture; }
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    // Where the picture is drawn inside the control.
    TRect DestRect() const;

protected:
    void WndProc(TMessage& Message) override;

private:
    TPicture FPicture;
    bool FCenter = false;
    bool FProportional = false;
    bool FStretch = false;
};

// Calls OnTimer every Interval milliseconds while Enabled (on from creation),
// on the interface thread, from the message loop. Setting Enabled or Interval restarts the period.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    std::wstring ClassName() const override { return L"TTimer"; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    TNotifyEvent OnTimer;
    // Running: a system timer is set.
    bool Running() const { return FId != 0; }

private:
    void UpdateTimer();
    friend struct TTimerAccess;
    bool FEnabled = true;
    unsigned FInterval = 1000;
    uintptr_t FId = 0;
};
