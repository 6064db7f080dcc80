#pragma once
// Common controls: progress bar, status bar and track bar.
#include <algorithm>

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

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto };

// A track bar (slider) from Min to Max. Every change of Position, by the user
// or from code, runs OnChange.
class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TTrackBar"; }
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int AMin, int AMax); // the position is kept inside the new range
    void SetMin(int Value) { SetRange(Value, std::max(Value, FMax)); }
    void SetMax(int Value) { SetRange(std::min(FMin, Value), Value); }
    int Position() const { return FPosition; }
    void SetPosition(int Value); // limited to Min..Max
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle Value);
    int Frequency() const { return FFrequency; } // a tick every Frequency positions
    void SetFrequency(int Value);
    int LineSize() const { return FLineSize; } // arrow keys
    void SetLineSize(int Value);
    int PageSize() const { return FPageSize; } // Page Up / Page Down and clicks beside the thumb
    void SetPageSize(int Value);
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;

private:
    void PushRange();
    int FMin = 0, FMax = 10, FPosition = 0;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickStyle FTickStyle = tsAuto;
    int FFrequency = 1, FLineSize = 1, FPageSize = 2;
};
