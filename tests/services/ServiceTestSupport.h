#pragma once
// Shared pieces of the service tests: a scratch folder, the helper program
// copied under other names, and started processes that are always cleaned up.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

// A fresh, empty scratch folder for one test (trailing backslash).
std::wstring MakeScratchFolder(const std::wstring& name);

// Copies ServicesHelper.exe to Folder + ExeName; returns the new path.
std::wstring CopyHelperAs(const std::wstring& folder, const std::wstring& exeName);

void WriteTextFile(const std::wstring& path, const std::string& bytes);

// Watches, on a thread of its own, for windows that this process shows while
// the watcher lives: records each visible top-level window (its title and the
// texts of its child controls) and answers a dialog with Answer (IDOK,
// IDCANCEL) once it has been seen, and again every half second while it stays
// (a dialog still filling itself in can ignore its button). With Typed, the
// first answer puts that text into the dialog's first edit box, as a user
// types a name before pressing the button. A dialog that stays for
// StallSeconds although answered, or no window at all by then, is reported on
// stderr with every window of the process, and the dialogs are cancelled: the
// watched call returns and its test fails with that report, instead of the
// test program being killed at its time-out with nothing said.
class TWindowWatcher {
public:
    explicit TWindowWatcher(int answer = IDOK, const std::wstring& typed = L"");
    ~TWindowWatcher();
    TWindowWatcher(const TWindowWatcher&) = delete;
    TWindowWatcher& operator=(const TWindowWatcher&) = delete;

    struct TSeen {
        std::wstring Title;
        std::wstring ClassName;
        std::vector<std::wstring> Texts; // of the child controls
    };
    // What was seen so far (call after the watched action has returned).
    std::vector<TSeen> Seen();

    static constexpr ULONGLONG StallSeconds = 40;

private:
    static DWORD WINAPI Run(void* self);
    void Poll();
    void ReportStallAndCancel();
    int FAnswer;
    std::wstring FTyped;
    HANDLE FThread = nullptr;
    volatile LONG FStop = 0;
    CRITICAL_SECTION FLock;
    struct TKnown {
        HWND Window;
        bool Dialog;
        ULONGLONG AnsweredAt;
    };
    std::vector<TKnown> FKnown;
    std::vector<TSeen> FSeen;
    ULONGLONG FStartedAt = 0;
    bool FStallReported = false;
};

// Processes started by a test; those still running are terminated when the
// object goes out of scope.
class TStartedProcesses {
public:
    ~TStartedProcesses();
    // Starts ExePath with the arguments; the process handle is kept.
    HANDLE Start(const std::wstring& exePath, const std::wstring& args = L"");
    // True when every started process has ended within the time.
    bool AllEndedWithin(DWORD milliseconds) const;
    // The process ids, in the order the processes were started.
    std::vector<unsigned long> Ids() const;

private:
    std::vector<HANDLE> FProcesses;
};
