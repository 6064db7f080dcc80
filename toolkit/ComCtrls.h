#pragma once
// Common controls: progress bar, status bar, track bar, page control and hot-key box.
#include <algorithm>
#include <cstdint>
#include <vector>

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
    // Every change of it is announced to screen readers, which name the bar by it.
    void SetSimpleText(const std::wstring& Value);
    std::wstring AccessibleName() const override { return FSimpleText; }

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
class TTrackBar : public TRangeControl {
public:
    explicit TTrackBar(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TTrackBar"; }
    void SetRange(int AMin, int AMax) { SetParams(FPosition, AMin, AMax); } // the position is kept inside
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

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;
    void PushParams() override;

private:
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickStyle FTickStyle = tsAuto;
    int FFrequency = 1, FLineSize = 1, FPageSize = 2;
};

class TPageControl;

// One page of a page control: its caption is the tab's text.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    std::wstring ClassName() const override { return L"TTabSheet"; }
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* Value);
    void SetParent(TWinControl* AParent) override;
    // Its position among the pages, -1 when it is on no page control.
    int PageIndex() const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void TextChanged() override;
};

// A tab control (SysTabControl32) that shows one of its tab sheets at a time.
// ActivePageIndex is -1 while no page is shown; an index outside the pages shows none.
class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPageControl"; }
    int PageCount() const;
    TTabSheet* Pages(int Index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Value);
    int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
    void SetActivePageIndex(int Value);
    TRect AlignArea() const override;
    // Runs when the user picks another tab.
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;

private:
    friend class TTabSheet;
    std::vector<TTabSheet*> PageList() const;
    void PagesChanged(); // a sheet came, went or changed its caption
    void ShowActive();
    TTabSheet* FActivePage = nullptr;
};

// A hot-key box (msctls_hotkey32) in which the user presses a key combination.
class THotKey : public TWinControl {
public:
    explicit THotKey(TComponent* AOwner);
    std::wstring ClassName() const override { return L"THotKey"; }
    TShortCut HotKey() const;
    void SetHotKey(TShortCut Value);
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;

private:
    TShortCut FHotKey = 0;
};

enum TUDBtnType { btNext, btPrev };

// A pair of up and down arrows (msctls_updown32) that only report clicks:
// OnClick with btNext for up, btPrev for down. What they change is the owner's business.
class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TUpDown"; }
    int Min = -2147483647, Max = 2147483647, Position = 0;
    std::function<void(TObject* Sender, TUDBtnType Button)> OnClick;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;
};
