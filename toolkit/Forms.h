#pragma once
// Forms, the application object (message loop, queue to the interface
// thread, hints, message box) and the screen with its monitors.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/StdCtrls.h"

// windows.h names its MessageBoxW MessageBox; ours is the application's own.
#ifdef MessageBox
#undef MessageBox
#endif

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : int { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = int;
enum TPosition {
    poDesigned,       // Left and Top as set
    poDefault,        // the system picks position and size
    poDefaultPosOnly, // the system picks the position
    poDefaultSizeOnly,
    poScreenCenter,   // centred on the primary monitor
    poDesktopCenter,  // centred on the whole desktop
    poMainFormCenter, // centred on the main form (the screen without one)
    poOwnerFormCenter // centred on the owner form (the screen without one)
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// The modifier keys held with a key: a combination of the flags.
enum TShiftStateFlag : int { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = int;
// Key: the virtual-key code; a handler that sets it to 0 has taken the key.
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;

// One display: its bounds and its work area (without the taskbar), in
// desktop coordinates.
struct TMonitor {
    THandle Handle = nullptr;
    int MonitorNum = 0;
    bool Primary = false;
    TRect BoundsRect;
    TRect WorkareaRect;
    int Left() const { return BoundsRect.Left; }
    int Top() const { return BoundsRect.Top; }
    int Width() const { return BoundsRect.Width(); }
    int Height() const { return BoundsRect.Height(); }
};

class TMainMenu;
class TMenuItem;
class TPopupMenu;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    std::wstring ClassName() const override { return L"TForm"; }

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState Value);
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value);
    uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(uint8_t Value);
    // Snapping: a form moved within SnapBuffer pixels of its monitor's work-area edge sticks to it.
    bool ScreenSnap = false;
    int SnapBuffer = 10;
    // Files dropped from Explorer arrive as WM_DROPFILES.
    bool AcceptFiles() const { return FAcceptFiles; }
    void SetAcceptFiles(bool Value);

    // The menu bar; nullptr for none. A dialog-style form shows no menu bar.
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);
    // Items added to the window's system menu, below a separator; nullptr for
    // none. Each time the system menu opens, the menu's OnPopup runs and its
    // items are read again.
    TPopupMenu* SystemMenu() const { return FSystemMenu; }
    void SetSystemMenu(TPopupMenu* Value);

    // A second form of the same name under one owner is named Name_1, Name_2, ...
    void SetName(const std::wstring& Value) override;
    void SetParent(TWinControl* AParent) override;
    void SetVisible(bool Value) override;
    TRect ClientRect() const override;

    void Show();
    void Hide() { SetVisible(false); }
    // Shows the form modally: other forms are disabled until ModalResult is set
    // (or the form is closed, which sets mrCancel). Returns the modal result.
    int ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool Modal() const { return FModal; }

    // Closes as the user would: CloseQuery, then DoClose; the action decides
    // (caHide hides, caFree releases, caMinimize minimises, caNone keeps the form).
    // Closing the main form ends the application.
    void Close();
    // Frees the form once the message loop runs again.
    void Release();
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& Action);
    virtual void DoDestroy();
    // Called by the toolkit right after construction: Loaded for the owned
    // components and the form, then OnCreate. The form factories call it.
    void AfterConstruction();

    // The monitor that shows most of the form.
    TMonitor Monitor();

    TNotifyEvent OnCreate, OnShow, OnHide, OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // With KeyPreview, a key pressed in the form or in any of its controls goes
    // to OnKeyDown first (as the application's message loop takes it); a handler
    // that sets Key to 0 keeps it from the control.
    bool KeyPreview = false;
    TKeyEvent OnKeyDown;

    // The control with the focus while the form is active; it gets the focus
    // back when the form is activated again (the first tab stop when none).
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Value);
    // The tab stop after (or before) Current in the tab order of the whole
    // form, around the end; from the start (end) when Current is not on it.
    // With SameParent, only Current's siblings count (the arrow keys), radio
    // buttons without a tab stop included.
    TWinControl* FindNextControl(TWinControl* Current, bool GoForward, bool SameParent = false) const;
    // Moves the focus on as Tab (forward) and Shift+Tab do.
    void SelectNext(TWinControl* Current, bool GoForward);

    // The form's tooltip window (HWND), made when first asked for: when the
    // pointer first moves onto a control with a hint, or by a call here. None
    // before the form has a window. It is not made with the form, as making it
    // costs a start-up as much as a dozen controls.
    THandle TooltipHandle();
    bool TooltipAllocated() const { return FTooltip != nullptr; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;
    void BeforeDestruction() override;
    void ParentFontChanged() override;
    void ColorChanged() override;
    void Notification(TComponent* AComponent) override;
    // A window of its own keeps its place and scales its client area; on a
    // change of monitor it takes the rectangle the system suggests.
    void ScaleBounds(int FromDpi, int ToDpi) override;

private:
    // The size of the frame around the client area at Dpi.
    TRect FrameAt(int Dpi) const;
    void ApplyPosition();
    void ApplyAlpha();
    void ApplyMenu();
    void ApplySystemMenu();
    // Clicks Commands[Id - 1] if it is still an enabled item below Root.
    static void MenuCommand(const std::vector<TMenuItem*>& Commands, const TMenuItem* Root, unsigned Id);

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    bool FAlphaBlend = false;
    uint8_t FAlphaBlendValue = 255;
    bool FAcceptFiles = false;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FPositioned = false;
    bool FDestroyCalled = false;
    THandle FTooltip = nullptr;
    TWinControl* FActiveControl = nullptr;
    TScaledLength FScaledClient[2];        // width, height
    const void* FSuggestedRect = nullptr; // the RECT of WM_DPICHANGED while it is handled
    TMainMenu* FMenu = nullptr;
    std::vector<TMenuItem*> FMenuCommands; // the leaves of the shown menu, by command id - 1
    TPopupMenu* FSystemMenu = nullptr;
    std::vector<TMenuItem*> FSystemCommands; // the same for the system menu (ids in steps of 16)
    int FSystemMenuAdded = 0;                // entries we appended to the system menu
};

// A container that carries a group of components of its own (they are owned by
// the frame, not by the form the frame sits on).
class TFrame : public TWinControl {
public:
    explicit TFrame(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TFrame"; }

protected:
    void CreateParams(TCreateParams& Params) override;
};

// Builds a form the way the toolkit does: construct with Owner, then AfterConstruction.
template <class T>
T* NewForm(TComponent* Owner)
{
    T* form = new T(Owner);
    form->AfterConstruction();
    return form;
}

class TApplication : public TComponent {
    friend void TAppAccessClearMain();

public:
    TApplication();
    ~TApplication() override;
    std::wstring ClassName() const override { return L"TApplication"; }

    // Prepares the message window, the common controls and the hand-off of
    // work to this thread. Call once, first thing, on the interface thread.
    void Initialize();
    // The hidden window that receives queued work (HWND).
    THandle Handle();

    const std::wstring& Title() const { return FTitle; }
    void SetTitle(const std::wstring& Value);
    std::wstring ExeName() const;

    // The first form created through CreateForm.
    TForm* MainForm() const { return FMainForm; }
    bool MainFormOnTaskbar = false;
    bool ShowMainForm = true;

    // Creates a form owned by the application; the first becomes the main form.
    template <class T>
    void CreateForm(T*& Reference)
    {
        T* form = nullptr;
        CreateFormWith([&form](TComponent* owner) { return form = new T(owner); });
        Reference = form;
    }
    TForm* CreateFormWith(const std::function<TForm*(TComponent*)>& Construct);

    // The message loop: shows the main form (ShowMainForm) and handles
    // messages until Terminate or the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Takes a finished Terminate back, so that modal loops run again: for a
    // process that runs several programs in turn, as a test program does.
    void ResetTerminated() { FTerminated = false; }
    // Handles every waiting message, then returns.
    void ProcessMessages();
    // Waits for one message (or Timeout ms) and handles what came.
    void HandleMessage(unsigned TimeoutMs = 0xFFFFFFFF);

    // Hints: shown at all, their colour and pauses (milliseconds).
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor Value);
    int HintPause() const { return FHintPause; }
    void SetHintPause(int Value);
    int HintShortPause() const { return FHintShortPause; }
    void SetHintShortPause(int Value);
    int HintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(int Value);
    // Hides the hint being shown; the next one appears after the usual pause.
    void CancelHint();
    // Whether number and date formats follow a change of the regional settings while running.
    bool UpdateFormatSettings = true;

    // The font that forms with ParentFont take.
    TFont& DefaultFont() { return FDefaultFont; }

    void Minimize();
    void Restore();
    void BringToFront();
    // A message box owned by the main form's window; returns the button pressed.
    int MessageBox(const std::wstring& Text, const std::wstring& Caption, int Flags);

    // Runs Call on the interface thread: Queue returns at once, Synchronize
    // waits for it (an exception it raises reaches the caller). On the
    // interface thread itself, Synchronize runs Call directly.
    void Queue(std::function<void()> Call);
    void Synchronize(const std::function<void()>& Call);

    // An exception escaped an event handler. OnException decides; without
    // one the message is shown in an error box.
    std::function<void(std::exception_ptr)> OnException;
    void HandleException(std::exception_ptr Error);

private:
    friend struct TAppAccess;
    void ApplyHintSettings();

    std::wstring FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FShowHint = true;
    TColor FHintColor = clInfoBk;
    int FHintPause = 500;
    int FHintShortPause = 50;
    int FHintHidePause = 2500;
    TFont FDefaultFont;
    THandle FHandle = nullptr;
};

class TScreen {
public:
    // Every form, in creation order.
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TForm* Forms(int Index) const;
    // The primary monitor's size.
    int Width() const;
    int Height() const;
    // The whole desktop (all monitors).
    int DesktopLeft() const;
    int DesktopTop() const;
    int DesktopWidth() const;
    int DesktopHeight() const;
    TRect DesktopRect() const;
    // The primary monitor's work area.
    TRect WorkAreaRect() const;
    int MonitorCount() const { return static_cast<int>(Monitors().size()); }
    std::vector<TMonitor> Monitors() const;
    TMonitor PrimaryMonitor() const;
    TMonitor MonitorFromWindow(THandle Wnd) const;
    TMonitor MonitorFromRect(const TRect& Rect) const;
    int PixelsPerInch() const;

private:
    friend struct TScreenAccess;
    std::vector<TForm*> FForms;
};

extern TApplication* Application;
extern TScreen* Screen;
