// A bare Win32 window of a given outer size, the yardstick for the program's
// start-up. It ends when it is closed.
//
//   bare_window.exe WIDTH HEIGHT            the window alone
//   bare_window.exe WIDTH HEIGHT controls   with child windows of the kinds and
//                                           number the cleanup window has, made
//                                           with plain Win32 calls: what any
//                                           program with that window must pay
//   bare_window.exe WIDTH HEIGHT controls OPACITY
//                                           the same, made a layered window of
//                                           that opacity (0..254) before it is
//                                           shown, as the program's forms are
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {
LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

HWND Child(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, int x, int y, int width,
           int height, HFONT font)
{
    HWND w = CreateWindowExW(0, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return w;
}

// The cleanup window's kinds of child windows: a group box with fourteen check
// boxes, four buttons, a panel with a label and an edit box, a memo, a progress
// bar, a status bar and a tooltip window.
void AddControls(HWND form, int width, int height)
{
    // Loaded here, so that the window alone pays nothing for the common controls.
    using TInit = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init = reinterpret_cast<TInit>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"comctl32.dll"), "InitCommonControlsEx")));
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    if (init) init(&icc);
    HFONT font = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Carlito");
    HFONT bold = CreateFontW(-17, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Carlito");
    const int boxWidth = width / 2;
    HWND group = Child(form, L"BUTTON", L" Cleanup Steps ", BS_GROUPBOX, 8, 8, boxWidth, 440, font);
    for (int i = 0; i < 14; ++i)
        Child(group, L"BUTTON", L"Cleanup step " + std::to_wstring(i + 1), BS_AUTOCHECKBOX | WS_TABSTOP, 10,
              24 + 24 * i, boxWidth - 120, 22, font);
    Child(group, L"BUTTON", L"Kill now", BS_PUSHBUTTON | WS_TABSTOP, boxWidth - 100, 20, 90, 26, font);
    Child(group, L"BUTTON", L"Check All", BS_PUSHBUTTON | WS_TABSTOP, boxWidth - 100, 310, 90, 26, font);
    HWND panel = Child(group, L"STATIC", L"", 0, 4, 345, boxWidth - 8, 31, font);
    Child(panel, L"STATIC", L"SC2 path:", SS_CENTERIMAGE, 8, 4, 60, 23, font);
    Child(panel, L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 72, 4, boxWidth - 150, 23, font);
    Child(panel, L"BUTTON", L"Info", BS_PUSHBUTTON | WS_TABSTOP, boxWidth - 74, 3, 60, 25, font);
    Child(group, L"BUTTON", L"CLEAN && REINSTALL", BS_PUSHBUTTON | WS_TABSTOP, 4, 385, boxWidth - 8, 45, bold);
    Child(form, L"EDIT", L"", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, height - 220, width, 150, font);
    // The progress bar stays hidden until a countdown, as in the program.
    CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | PBS_SMOOTH, 0, height - 70, width, 3, form, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
    Child(form, STATUSCLASSNAMEW, L"Ready", 0, 0, 0, 0, 0, font);
    CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, form, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
}
} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int width = argc > 2 ? _wtoi(argv[1]) : 800, height = argc > 2 ? _wtoi(argv[2]) : 600;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BareWindow";
    RegisterClassW(&wc);
    HWND h = CreateWindowExW(0, L"BareWindow", L"Bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             width, height, nullptr, nullptr, instance, nullptr);
    if (argc > 3 && std::wstring(argv[3]) == L"controls") AddControls(h, width, height);
    if (argc > 4) {
        SetWindowLongPtrW(h, GWL_EXSTYLE, GetWindowLongPtrW(h, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(h, 0, static_cast<BYTE>(_wtoi(argv[4])), LWA_ALPHA);
    }
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
    // A mark for a Wine server trace, as startup_profile leaves them (server_requests.py).
    CloseHandle(CreateEventW(nullptr, FALSE, FALSE, L"StartupStep shown and painted"));
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
