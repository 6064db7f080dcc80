// The demo installer: stands in for the launcher's installer in the offline
// demo. It installs nothing; its one window says so and it ends when closed.
#include <windows.h>

namespace {

const wchar_t kText[] =
    L"This is the Unsnarler demo installer.\r\n\r\n"
    L"In the offline demo it stands in for Battle.net-Setup.exe: Unsnarler "
    L"downloaded it from a local server, checked its signature and started it.\r\n\r\n"
    L"It installs nothing. Close this window when you are done.";

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        RECT r;
        GetClientRect(wnd, &r);
        InflateRect(&r, -16, -16);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, kText, -1, &r, DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"UnsnarlerDemoInstaller";
    if (!RegisterClassW(&wc))
        return 1;
    // Bottom-right of the work area, out of the way of Unsnarler's window.
    const int width = 420, height = 220;
    RECT work{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND wnd = CreateWindowW(wc.lpszClassName, L"Battle.net Setup (Unsnarler demo)",
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             work.right - width - 16, work.bottom - height - 16, width, height, nullptr, nullptr,
                             instance, nullptr);
    if (!wnd)
        return 1;
    ShowWindow(wnd, show);
    UpdateWindow(wnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
