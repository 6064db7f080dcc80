#pragma once
// Drives the windows of another process from outside, the way a user would:
// find a top-level window, list its controls, read texts and check states,
// click buttons, type into edit boxes, answer message boxes and close windows.
// Used by the end-to-end tests and by the console program uidriver.exe.
//
// Everything goes through window messages (the text messages are marshalled
// between processes by the system; the status bar text is read through a
// buffer in the other process), so it works on Windows and under Wine alike.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct HWND__;

namespace ui {

using Hwnd = HWND__*; // the same type as the system's HWND

using namespace std::chrono_literals;
using Timeout = std::chrono::milliseconds;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(const Rect& r) const
    {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
};

// A child control as found on the screen.
struct Control {
    Hwnd hwnd = nullptr;
    std::wstring className; // the system class, e.g. "Button", "Edit"
    std::wstring text;      // window text (captions, edit contents)
    int id = 0;             // control identifier
    bool visible = false;   // visible itself and all its parents
    bool enabled = false;
    int check = -1;         // check boxes and radio buttons: 0, 1 or 2; -1 for others
    Hwnd parent = nullptr;
    Rect bounds;            // on the screen
};

// What selects a top-level window; empty fields match anything. processId 0 = any.
struct WindowQuery {
    std::wstring caption;
    std::wstring className;
    uint32_t processId = 0;
};

// Polls Condition every 50 ms until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, Timeout timeout);

// Top-level visible windows that match, in the system's z-order.
std::vector<Hwnd> FindTopWindows(const WindowQuery& query);
Hwnd FindTopWindow(const WindowQuery& query);                    // nullptr when none
// The first window that matches and whose thread answers messages; nullptr on time-out.
Hwnd WaitForTopWindow(const WindowQuery& query, Timeout timeout);
uint32_t WindowProcessId(Hwnd hwnd);
bool WindowExists(Hwnd hwnd);

// Every descendant control of Window, depth first in the system's child order.
std::vector<Control> Children(Hwnd window);
// The controls among Children(Window) with this class (and, if given, this exact text).
std::vector<Control> ChildrenOfClass(Hwnd window, const std::wstring& className);
Control FindChild(Hwnd window, const std::wstring& text, const std::wstring& className = L"");

std::wstring Text(Hwnd hwnd);
std::wstring ClassName(Hwnd hwnd);
bool IsVisible(Hwnd hwnd);
bool IsEnabled(Hwnd hwnd);
int CheckState(Hwnd hwnd); // BM_GETCHECK
Rect ScreenBounds(Hwnd hwnd);
Rect ClientSize(Hwnd hwnd); // left and top are 0
std::wstring StatusBarText(Hwnd statusBar, int part = 0);

// Multi-line text split at line breaks; a final line break adds no empty line.
std::vector<std::wstring> SplitLines(const std::wstring& text);

// Clicks a button (BM_CLICK) and waits until the window has handled the click.
// Fails (false) when the handler did not return in time, e.g. it shows a modal box.
bool Click(Hwnd button, Timeout timeout = 10s);
// Clicks without waiting: for buttons whose handler opens a modal window.
void PostClick(Hwnd button);
// Replaces the edit box's text by typing Text character by character (WM_CHAR).
bool Type(Hwnd edit, const std::wstring& text);
// Asks a top-level window to close (WM_CLOSE), without waiting.
void Close(Hwnd window);

// A person's input: key presses and clicks typed into the X display by the
// host's xdotool, so they go through Wine's input path and the system's own
// menu and dialog loops (a message sent to a control tests only the control).
// Runs a command of the host under /bin/sh (Wine starts host programs) and
// waits for it: its exit code, or -1 when it could not start or did not end in time.
int RunHostCommand(const std::string& command, Timeout timeout = 20s);
// Gives Window the X input focus (there is no window manager) once its thread
// answers, then presses the keys one after another, each as xdotool names it
// ("Tab", "shift+Tab", "alt+space", "Return"). True when xdotool succeeded;
// the window handles the keys afterwards, so wait for their effect.
bool PressKeys(Hwnd window, const std::string& keys);
// Moves the pointer to the screen point and clicks the left button.
bool ClickAt(int x, int y);
// The window that has the keyboard focus in Window's thread; nullptr when none.
Hwnd FocusedWindow(Hwnd window);

// What a screen reader learns of a window's client through the accessibility
// interface (oleacc): its name and role (0 when it could not be asked).
struct Accessible {
    std::wstring name;
    long role = 0;
};
Accessible AccessibleOf(Hwnd hwnd);

// Message boxes: the text of the box's message and a click on its button.
std::wstring MessageBoxText(Hwnd box);
bool AnswerMessageBox(Hwnd box, const std::wstring& buttonText);

// A child process started by a test; killed when the object goes if still running.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();

    using Environment = std::vector<std::pair<std::wstring, std::wstring>>;
    // Starts Exe in WorkDir (empty: the exe's folder) with this process's
    // environment plus ExtraEnvironment. Throws on failure.
    static Process Start(const std::wstring& exe, const std::wstring& args = L"",
                         const std::wstring& workDir = L"", const Environment& extraEnvironment = {});
    uint32_t Id() const { return FId; }
    bool Running() const;
    // Waits for the end; false on time-out. ExitCode is set when it ended.
    bool WaitForExit(Timeout timeout, uint32_t* exitCode = nullptr);
    void Kill();

private:
    void* FHandle = nullptr;
    uint32_t FId = 0;
};

// Whether a process with this executable name runs (a tool-help snapshot).
bool ProcessWithNameRuns(const std::wstring& exeName);

} // namespace ui
