#pragma once
// Helpers for in-process GUI tests under Wine: pump messages with a time-out,
// and watch for a message box from a helper thread, read it and dismiss it.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "toolkit/Toolkit.h"

// A control of class T, owned by Owner, named and placed on Parent.
template <class T>
T* PlaceControl(TComponent* Owner, const wchar_t* Name, TWinControl* Parent)
{
    T* c = new T(Owner);
    c->SetName(Name);
    c->SetParent(Parent);
    return c;
}

// Handles messages until Done() is true or TimeoutMs have passed; returns Done().
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        Application->HandleMessage(20);
    }
    return true;
}

// Handles messages for a while (lets posted messages and timers run).
inline void PumpFor(int Ms)
{
    PumpUntil([] { return false; }, Ms);
}

inline std::wstring WindowText(HWND w)
{
    wchar_t buf[2048] = {};
    GetWindowTextW(w, buf, 2048);
    return buf;
}

// Watches, on a thread of its own, for a dialog box (#32770) of this process;
// records its title and text and presses its default button (Enter).
class TDialogWatcher {
public:
    explicit TDialogWatcher(int TimeoutMs = 10000)
    {
        FThread = std::thread([this, TimeoutMs] {
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
            while (std::chrono::steady_clock::now() < end && !FStop) {
                HWND dlg = FindOwnDialog();
                if (dlg) {
                    Title = WindowText(dlg);
                    Text = WindowText(GetDlgItem(dlg, 0xFFFF)); // the message box's text control
                    Seen = true;
                    PostMessageW(dlg, WM_COMMAND, IDOK, 0);
                    // A box without an OK button (none here) would need IDCANCEL.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    if (IsWindow(dlg)) PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~TDialogWatcher()
    {
        FStop = true;
        if (FThread.joinable()) FThread.join();
    }
    void Wait()
    {
        if (FThread.joinable()) FThread.join();
    }

    std::atomic<bool> Seen{false};
    std::wstring Title, Text; // valid once Seen (after Wait)

    // A visible dialog box (#32770) of this process, or nullptr.
    static HWND FindOwnDialog()
    {
        HWND found = nullptr;
        EnumWindows(MatchOwnDialog, reinterpret_cast<LPARAM>(&found));
        return found;
    }

private:
    static BOOL CALLBACK MatchOwnDialog(HWND w, LPARAM p)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (pid == GetCurrentProcessId() && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(w)) {
            *reinterpret_cast<HWND*>(p) = w;
            return FALSE;
        }
        return TRUE;
    }

    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// Windows of this thread (top-level and their children), for leak checks.
inline BOOL CALLBACK CountOneWindow(HWND, LPARAM p)
{
    ++*reinterpret_cast<int*>(p);
    return TRUE;
}

inline BOOL CALLBACK CountWindowAndChildren(HWND w, LPARAM p)
{
    ++*reinterpret_cast<int*>(p);
    EnumChildWindows(w, CountOneWindow, p);
    return TRUE;
}

inline int CountThreadWindows()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindowAndChildren, reinterpret_cast<LPARAM>(&count));
    return count;
}

// A test with a form of its own; every component is freed after the test.
class FormTest : public ::testing::Test {
protected:
    TForm* form = nullptr;
    void MakeForm(const wchar_t* Name, int Left, int Top, int Width, int Height)
    {
        Application->Initialize();
        form = NewForm<TForm>(Application);
        form->SetName(Name);
        form->SetBounds(Left, Top, Width, Height);
    }
    void TearDown() override
    {
        Application->DestroyComponents();
        PumpFor(30);
    }
};
