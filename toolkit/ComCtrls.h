#pragma once
// Common controls: progress bar and status bar.
#include "toolkit/Controls.h"

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TProgressBar"; }
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int AMin, int AMax);
    void SetMin(int Value) { SetRange(Value, FMax); }
    void SetMax(int Value) { SetRange(FMin, Value); }
    int Position() const { return FPosition; }
    void SetPosition(int Value); // limited to Min..Max
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    int Step = 10;
    void StepIt() { SetPosition(FPosition + Step); }

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;

private:
    int FMin = 0, FMax = 100, FPosition = 0;
    bool FSmooth = false;
};

// A status bar along the bottom; with SimplePanel on it shows SimpleText alone.
class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TStatusBar"; }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const std::wstring& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::wstring& Value);

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    void ColorChanged() override;

private:
    void PushText();
    bool FSimplePanel = false;
    std::wstring FSimpleText;
};
