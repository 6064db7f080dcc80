#include "tests/support/UiDriver.h"

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace ui {
namespace {

// Messages to another process must never hang a test: every send has a limit.
constexpr UINT kSendLimitMs = 5000;

bool SendWithLimit(Hwnd hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result = nullptr,
                   UINT limitMs = kSendLimitMs)
{
    DWORD_PTR answer = 0;
    const LRESULT ok = SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_BLOCK, limitMs, &answer);
    if (result) *result = static_cast<LRESULT>(answer);
    return ok != 0;
}

bool Matches(HWND hwnd, const WindowQuery& q)
{
    if (q.processId != 0 && WindowProcessId(hwnd) != q.processId) return false;
    if (!q.className.empty() && ClassName(hwnd) != q.className) return false;
    if (!q.caption.empty() && Text(hwnd) != q.caption) return false;
    return true;
}

struct TopSearch {
    const WindowQuery* query;
    std::vector<Hwnd> found;
};

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM lp)
{
    auto* search = reinterpret_cast<TopSearch*>(lp);
    if (IsWindowVisible(hwnd) && Matches(hwnd, *search->query)) search->found.push_back(hwnd);
    return TRUE;
}

void CollectChildren(HWND parent, std::vector<Control>& out)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Control c;
        c.hwnd = child;
        c.className = ClassName(child);
        c.text = Text(child);
        c.id = GetDlgCtrlID(child);
        c.visible = IsWindowVisible(child) != 0;
        c.enabled = IsWindowEnabled(child) != 0;
        c.parent = parent;
        c.bounds = ScreenBounds(child);
        if (_wcsicmp(c.className.c_str(), L"Button") == 0) {
            const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
                type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                c.check = CheckState(child);
        }
        out.push_back(c);
        CollectChildren(child, out);
    }
}

} // namespace

// QUILL_TEST_WAIT_FACTOR lengthens every wait: a build whose programs run
// under an emulator (the 32-bit tests) sets it.
static int WaitFactor()
{
    static const int factor = [] {
        wchar_t text[8] = {};
        const DWORD length = GetEnvironmentVariableW(L"QUILL_TEST_WAIT_FACTOR", text, 8);
        const int value = length > 0 && length < 8 ? _wtoi(text) : 1;
        return value > 0 ? value : 1;
    }();
    return factor;
}

bool WaitUntil(const std::function<bool()>& condition, Timeout timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout * WaitFactor();
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(50ms);
    }
}

std::vector<Hwnd> FindTopWindows(const WindowQuery& query)
{
    TopSearch search{&query, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Hwnd FindTopWindow(const WindowQuery& query)
{
    const auto found = FindTopWindows(query);
    return found.empty() ? nullptr : found.front();
}

Hwnd WaitForTopWindow(const WindowQuery& query, Timeout timeout)
{
    // A window counts once its thread answers. A program's window shows before
    // its thread first waits for messages, and until then Wine may take the
    // thread for hung and refuse every read of its windows (an emulated start
    // can pass the five seconds that Wine allows).
    Hwnd found = nullptr;
    const bool answered = WaitUntil([&] { return (found = FindTopWindow(query)) && SendWithLimit(found, WM_NULL, 0, 0); },
                                    timeout);
    return answered ? found : nullptr;
}

uint32_t WindowProcessId(Hwnd hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

bool WindowExists(Hwnd hwnd) { return IsWindow(hwnd) != 0; }

std::vector<Control> Children(Hwnd window)
{
    std::vector<Control> out;
    CollectChildren(window, out);
    return out;
}

std::vector<Control> ChildrenOfClass(Hwnd window, const std::wstring& className)
{
    std::vector<Control> out;
    for (auto& c : Children(window))
        if (_wcsicmp(c.className.c_str(), className.c_str()) == 0) out.push_back(c);
    return out;
}

Control FindChild(Hwnd window, const std::wstring& text, const std::wstring& className)
{
    for (auto& c : Children(window))
        if (c.text == text && (className.empty() || _wcsicmp(c.className.c_str(), className.c_str()) == 0))
            return c;
    return {};
}

std::wstring Text(Hwnd hwnd)
{
    LRESULT length = 0;
    if (!SendWithLimit(hwnd, WM_GETTEXTLENGTH, 0, 0, &length) || length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = 0;
    if (!SendWithLimit(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), &copied)) return {};
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring ClassName(Hwnd hwnd)
{
    wchar_t name[256] = {};
    const int n = GetClassNameW(hwnd, name, 256);
    return std::wstring(name, n > 0 ? static_cast<size_t>(n) : 0);
}

bool IsVisible(Hwnd hwnd) { return IsWindowVisible(hwnd) != 0; }
bool IsEnabled(Hwnd hwnd) { return IsWindowEnabled(hwnd) != 0; }

int CheckState(Hwnd hwnd)
{
    LRESULT state = -1;
    return SendWithLimit(hwnd, BM_GETCHECK, 0, 0, &state) ? static_cast<int>(state) : -1;
}

Rect ScreenBounds(Hwnd hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.left, r.top, r.right, r.bottom};
}

Rect ClientSize(Hwnd hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.left, r.top, r.right, r.bottom};
}

std::wstring StatusBarText(Hwnd statusBar, int part)
{
    // SB_GETTEXT is not marshalled between processes: the text is copied into a
    // buffer allocated inside the status bar's own process and read back from
    // there. The message takes no buffer size, so the buffer holds the longest
    // text it can report; one message then gives one whole text, even while the
    // program changes it (a length asked first could be that of an older text).
    constexpr size_t kMaxLength = 0xFFFF; // the length comes back in a WORD
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                 WindowProcessId(statusBar));
    if (!process) return {};
    const size_t bytes = (kMaxLength + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    std::wstring text;
    LRESULT info = 0;
    if (remote && SendWithLimit(statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(remote), &info)) {
        text.assign(LOWORD(info), L'\0');
        SIZE_T read = 0;
        if (!ReadProcessMemory(process, remote, text.data(), text.size() * sizeof(wchar_t), &read))
            text.clear();
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return text;
}

std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == L'\r') --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

bool Click(Hwnd button, Timeout timeout)
{
    return SendWithLimit(button, BM_CLICK, 0, 0, nullptr, static_cast<UINT>(timeout.count()));
}

void PostClick(Hwnd button) { PostMessageW(button, BM_CLICK, 0, 0); }

bool Type(Hwnd edit, const std::wstring& text)
{
    if (!SendWithLimit(edit, EM_SETSEL, 0, -1)) return false;
    if (!SendWithLimit(edit, WM_CLEAR, 0, 0)) return false;
    for (wchar_t ch : text)
        if (!SendWithLimit(edit, WM_CHAR, ch, 1)) return false;
    return true;
}

void Close(Hwnd window) { PostMessageW(window, WM_CLOSE, 0, 0); }

int RunHostCommand(const std::string& command, Timeout timeout)
{
    // The host's shell writes the exit code into a file that appears whole
    // (moved into place), which this side then reads through drive Z:.
    static int counter = 0;
    const std::string result = "/tmp/uidriver-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    std::wstring windowsResult = L"Z:";
    for (char c : result) windowsResult += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    DeleteFileW(windowsResult.c_str());
    const std::string line = "Z:\\bin\\sh -c \"" + command + "; echo $? >" + result + ".part && mv " + result + ".part " + result + "\"";
    std::wstring wide(line.begin(), line.end());
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return -1;
    if (info.hProcess) CloseHandle(info.hProcess);
    if (info.hThread) CloseHandle(info.hThread);
    // Wine gives no handle to wait on for a host program: its result file is the sign.
    if (!WaitUntil([&] { return GetFileAttributesW(windowsResult.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeout))
        return -1;
    HANDLE file = CreateFileW(windowsResult.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    char text[16] = {};
    DWORD read = 0;
    if (file != INVALID_HANDLE_VALUE) {
        ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
        CloseHandle(file);
    }
    DeleteFileW(windowsResult.c_str());
    return read > 0 ? std::atoi(text) : -1;
}

bool PressKeys(Hwnd window, const std::string& keys)
{
    // Wine keeps the X window of each top-level window in this property.
    const auto xWindow = reinterpret_cast<uintptr_t>(GetPropW(window, L"__wine_x11_whole_window"));
    if (!xWindow || !SendWithLimit(window, WM_NULL, 0, 0)) return false;
    return RunHostCommand("xdotool windowfocus --sync " + std::to_string(xWindow) + " key --delay 60 " + keys) == 0;
}

bool ClickAt(int x, int y)
{
    return RunHostCommand("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1") == 0;
}

Hwnd FocusedWindow(Hwnd window)
{
    GUITHREADINFO info{sizeof(info)};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

Accessible AccessibleOf(Hwnd hwnd)
{
    Accessible result;
    // The object comes marshalled, also from this process: the thread needs an apartment.
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* object = nullptr;
    // (__uuidof: libuuid and oleacc's import library both define IID_IAccessible.)
    if (SUCCEEDED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object))) &&
        object) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        if (object->get_accName(self, &name) == S_OK && name) result.name.assign(name, SysStringLen(name));
        SysFreeString(name);
        VARIANT role{};
        if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) result.role = role.lVal;
        object->Release();
    }
    if (SUCCEEDED(apartment)) CoUninitialize();
    return result;
}

std::wstring MessageBoxText(Hwnd box)
{
    // The message is the static control with the identifier 0xFFFF that has text
    // (the icon is a static without text).
    for (auto& c : Children(box))
        if (_wcsicmp(c.className.c_str(), L"Static") == 0 && c.id == 0xFFFF && !c.text.empty()) return c.text;
    return {};
}

bool AnswerMessageBox(Hwnd box, const std::wstring& buttonText)
{
    for (auto& c : ChildrenOfClass(box, L"Button")) {
        std::wstring plain;
        for (wchar_t ch : c.text)
            if (ch != L'&') plain += ch;
        if (plain == buttonText) {
            PostClick(c.hwnd);
            return true;
        }
    }
    return false;
}

// --- Processes -------------------------------------------------------------

Process::Process(Process&& other) noexcept : FHandle(other.FHandle), FId(other.FId)
{
    other.FHandle = nullptr;
    other.FId = 0;
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        Kill();
        if (FHandle) CloseHandle(FHandle);
        FHandle = other.FHandle;
        FId = other.FId;
        other.FHandle = nullptr;
        other.FId = 0;
    }
    return *this;
}

Process::~Process()
{
    Kill();
    if (FHandle) CloseHandle(FHandle);
}

Process Process::Start(const std::wstring& exe, const std::wstring& args, const std::wstring& workDir,
                       const Environment& extraEnvironment)
{
    // The child inherits our environment: set the extras for the moment of the start.
    struct Restore {
        std::vector<std::pair<std::wstring, std::wstring>> saved;
        std::vector<bool> existed;
        ~Restore()
        {
            for (size_t i = 0; i < saved.size(); ++i)
                SetEnvironmentVariableW(saved[i].first.c_str(), existed[i] ? saved[i].second.c_str() : nullptr);
        }
    } restore;
    for (const auto& [name, value] : extraEnvironment) {
        std::wstring old(32767, L'\0');
        const DWORD n = GetEnvironmentVariableW(name.c_str(), old.data(), 32767);
        old.resize(n < 32767 ? n : 0);
        restore.saved.emplace_back(name, old);
        restore.existed.push_back(n != 0);
        SetEnvironmentVariableW(name.c_str(), value.c_str());
    }

    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!args.empty()) commandLine += L" " + args;
    std::wstring dir = workDir;
    if (dir.empty()) dir = exe.substr(0, exe.find_last_of(L"\\/") + 1);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // Wine answers ERROR_INTERNAL_ERROR when the new process ended before any
    // of its code ran (its loader could not set it up, which a loaded machine
    // sees now and then): that start is tried again.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           dir.empty() ? nullptr : dir.c_str(), &si, &pi))
            break;
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 3)
            throw std::runtime_error("cannot start a test process, error " + std::to_string(error));
        Sleep(200);
    }
    CloseHandle(pi.hThread);
    Process p;
    p.FHandle = pi.hProcess;
    p.FId = pi.dwProcessId;
    return p;
}

bool Process::Running() const { return FHandle && WaitForSingleObject(FHandle, 0) == WAIT_TIMEOUT; }

bool Process::WaitForExit(Timeout timeout, uint32_t* exitCode)
{
    if (!FHandle) return true;
    if (WaitForSingleObject(FHandle, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(FHandle, &code);
    if (exitCode) *exitCode = code;
    return true;
}

void Process::Kill()
{
    if (Running()) {
        TerminateProcess(FHandle, 1);
        WaitForSingleObject(FHandle, 5000);
    }
}

bool ProcessWithNameRuns(const std::wstring& exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok && !found; ok = Process32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szExeFile, exeName.c_str()) == 0;
    CloseHandle(snapshot);
    return found;
}

} // namespace ui
