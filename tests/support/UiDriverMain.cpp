// uidriver.exe: the window driver as a console program, for scripts and for
// looking at a running program by hand. Run it in the same Wine prefix (or on
// the same Windows desktop) as the program it drives.
//
//   uidriver WINDOW COMMAND [CONTROL] [ARG]
//
//   WINDOW   --caption TEXT | --class CLASS   (exact match; waits up to --wait MS, default 10000)
//   CONTROL  --text TEXT [--kind CLASS]       a child by its exact text
//            --kind CLASS [--index N]          the N-th child (from 0) of that class
//
//   find                 prints the window handle (hex)
//   list                 one line per child: handle, class, id, flags, check, text
//   text                 the control's text (or the window's caption)
//   check                the control's check state: 0, 1 or 2
//   click [--async]      BM_CLICK on the control; --async does not wait for the handler
//   type TEXT            replaces the edit box's text by typing it
//   status               the text of the window's status bar
//   memo                 the lines of the window's first multi-line edit box
//   msgbox               the message of a message box (WINDOW is the box)
//   close                WM_CLOSE to the window; waits until it is gone
//
// Exit code: 0 done, 1 window or control not found / action failed, 2 usage.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/UiDriver.h"

namespace {

int Usage()
{
    fwprintf(stderr, L"usage: uidriver (--caption TEXT | --class CLASS) [--wait MS] COMMAND [--text TEXT] "
                     L"[--kind CLASS] [--index N] [--async] [ARG]\n");
    return 2;
}

void PrintLine(const std::wstring& text)
{
    // UTF-8 on stdout whatever the console's code page.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    bytes += '\n';
    fwrite(bytes.data(), 1, bytes.size(), stdout);
}

std::wstring Hex(ui::Hwnd h)
{
    wchar_t buffer[32];
    swprintf(buffer, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)));
    return buffer;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    ui::WindowQuery query;
    std::wstring command, controlText, controlKind, argument;
    int index = 0;
    bool async = false, hasText = false;
    long waitMs = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        auto next = [&]() -> std::wstring { return i + 1 < argc ? argv[++i] : L""; };
        if (a == L"--caption") query.caption = next();
        else if (a == L"--class") query.className = next();
        else if (a == L"--wait") waitMs = wcstol(next().c_str(), nullptr, 10);
        else if (a == L"--text") { controlText = next(); hasText = true; }
        else if (a == L"--kind") controlKind = next();
        else if (a == L"--index") index = static_cast<int>(wcstol(next().c_str(), nullptr, 10));
        else if (a == L"--async") async = true;
        else if (command.empty()) command = a;
        else argument = a;
    }
    if (command.empty() || (query.caption.empty() && query.className.empty())) return Usage();

    ui::Hwnd window = ui::WaitForTopWindow(query, ui::Timeout(waitMs));
    if (!window) {
        fwprintf(stderr, L"uidriver: window not found\n");
        return 1;
    }

    ui::Hwnd control = window;
    if (hasText || !controlKind.empty()) {
        control = nullptr;
        if (hasText) {
            control = ui::FindChild(window, controlText, controlKind).hwnd;
        } else {
            auto all = ui::ChildrenOfClass(window, controlKind);
            if (index >= 0 && index < static_cast<int>(all.size())) control = all[static_cast<size_t>(index)].hwnd;
        }
        if (!control) {
            fwprintf(stderr, L"uidriver: control not found\n");
            return 1;
        }
    }

    if (command == L"find") {
        PrintLine(Hex(window));
    } else if (command == L"list") {
        for (auto& c : ui::Children(window)) {
            std::wstring flags = std::wstring(c.visible ? L"v" : L"-") + (c.enabled ? L"e" : L"-");
            PrintLine(Hex(c.hwnd) + L"\t" + c.className + L"\t" + std::to_wstring(c.id) + L"\t" + flags + L"\t" +
                      std::to_wstring(c.check) + L"\t" + c.text);
        }
    } else if (command == L"text") {
        PrintLine(ui::Text(control));
    } else if (command == L"check") {
        PrintLine(std::to_wstring(ui::CheckState(control)));
    } else if (command == L"click") {
        if (async) ui::PostClick(control);
        else if (!ui::Click(control)) return 1;
    } else if (command == L"type") {
        if (!ui::Type(control, argument)) return 1;
    } else if (command == L"status") {
        auto bars = ui::ChildrenOfClass(window, L"msctls_statusbar32");
        if (bars.empty()) return 1;
        PrintLine(ui::StatusBarText(bars.front().hwnd));
    } else if (command == L"memo") {
        for (auto& c : ui::ChildrenOfClass(window, L"Edit"))
            if (GetWindowLongW(c.hwnd, GWL_STYLE) & ES_MULTILINE) {
                for (auto& line : ui::SplitLines(c.text)) PrintLine(line);
                return 0;
            }
        return 1;
    } else if (command == L"msgbox") {
        PrintLine(ui::MessageBoxText(window));
    } else if (command == L"close") {
        ui::Close(window);
        if (!ui::WaitUntil([&] { return !ui::WindowExists(window); }, ui::Timeout(waitMs))) return 1;
    } else {
        return Usage();
    }
    return 0;
}
