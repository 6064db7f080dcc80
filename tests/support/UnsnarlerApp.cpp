#include "tests/support/UnsnarlerApp.h"

#include <windows.h>

#include <algorithm>

using namespace std::chrono_literals;

const std::wstring UnsnarlerApp::Caption = L"Unsnarler  v1.0.0";

// Every test folder sits at the same depth of the build tree (tests/AREA/).
std::wstring UnsnarlerApp::BuiltProgram() { return ui::ThisExeFolder() + L"..\\..\\app\\Unsnarler.exe"; }
std::wstring UnsnarlerApp::IdleProgram() { return ui::ThisExeFolder() + L"..\\support\\idle_process.exe"; }

UnsnarlerApp::UnsnarlerApp(const std::wstring& folder, bool portable, const ui::Process::Environment& environment)
    : FFolder(folder)
{
    const std::wstring exe = folder + L"Unsnarler.exe";
    if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES) ui::CopyFileTo(BuiltProgram(), exe);
    if (portable)
        CloseHandle(CreateFileW((folder + L"portable.marker").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                nullptr));
    FProcess = ui::Process::Start(exe, L"", folder, environment);
}

ui::Hwnd UnsnarlerApp::Window()
{
    if (!FWindow) FWindow = ui::WaitForTopWindow({Caption, L"", FProcess.Id()}, 60s);
    return FWindow;
}

ui::Control UnsnarlerApp::Find(const std::wstring& text, const std::wstring& className)
{
    return ui::FindChild(Window(), text, className);
}

std::vector<ui::Control> UnsnarlerApp::CheckBoxes()
{
    std::vector<ui::Control> boxes;
    for (auto& c : ui::ChildrenOfClass(Window(), L"Button"))
        if (c.check >= 0) boxes.push_back(c);
    std::sort(boxes.begin(), boxes.end(), [](auto& a, auto& b) { return a.bounds.top < b.bounds.top; });
    return boxes;
}

namespace {
ui::Control EditBox(ui::Hwnd window, bool multiLine)
{
    for (auto& c : ui::ChildrenOfClass(window, L"Edit"))
        if (((GetWindowLongW(c.hwnd, GWL_STYLE) & ES_MULTILINE) != 0) == multiLine) return c;
    return {};
}
} // namespace

ui::Control UnsnarlerApp::Memo() { return EditBox(Window(), true); }
ui::Control UnsnarlerApp::PathEdit() { return EditBox(Window(), false); }

std::vector<std::wstring> UnsnarlerApp::LogLines() { return ui::SplitLines(ui::Text(Memo().hwnd)); }

std::wstring UnsnarlerApp::Status()
{
    auto bars = ui::ChildrenOfClass(Window(), L"msctls_statusbar32");
    return bars.empty() ? L"<no status bar>" : ui::StatusBarText(bars.front().hwnd);
}

bool UnsnarlerApp::Click(const std::wstring& caption) { return ui::Click(Find(caption, L"Button").hwnd); }

bool UnsnarlerApp::CloseAndWait()
{
    ui::Close(Window());
    return FProcess.WaitForExit(30s);
}

std::vector<std::pair<std::wstring, std::wstring>> IniSection(const std::wstring& file, const std::wstring& section)
{
    std::wstring buffer(65536, L'\0');
    const DWORD n = GetPrivateProfileSectionW(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                              file.c_str());
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (size_t at = 0; at < n && buffer[at];) {
        const std::wstring entry(buffer.c_str() + at);
        at += entry.size() + 1;
        const size_t eq = entry.find(L'=');
        pairs.emplace_back(entry.substr(0, eq), eq == std::wstring::npos ? L"" : entry.substr(eq + 1));
    }
    return pairs;
}
