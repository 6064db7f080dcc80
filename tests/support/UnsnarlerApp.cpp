#include "tests/support/UnsnarlerApp.h"

#include <windows.h>

#include <algorithm>

#include "tests/support/TestFiles.h"

using namespace std::chrono_literals;

const std::wstring UnsnarlerApp::Caption = L"Unsnarler  v1.0.0";

// Every test folder sits at the same depth of the build tree (tests/AREA/).
std::wstring UnsnarlerApp::BuiltProgram() { return TestProgramFolder() + L"..\\..\\app\\test-build\\Unsnarler.exe"; }
std::wstring UnsnarlerApp::IdleProgram() { return TestProgramFolder() + L"..\\support\\idle_process.exe"; }

UnsnarlerApp::UnsnarlerApp(const std::wstring& folder, bool portable, const ui::Process::Environment& environment)
    : FFolder(folder)
{
    const std::wstring exe = folder + L"Unsnarler.exe";
    if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES) CopyFileTo(BuiltProgram(), exe);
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
    // Read as text ourselves (UTF-16 with its mark, else UTF-8 with or without
    // one), so the test does not depend on how the program writes the file.
    std::string bytes = ReadFileBytes(file);
    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    } else {
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
        const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        text.assign(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    }
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    bool inSection = false;
    for (const std::wstring& line : ui::SplitLines(text)) {
        if (!line.empty() && line.front() == L'[') {
            const size_t close = line.find(L']');
            inSection = close != std::wstring::npos && _wcsicmp(line.substr(1, close - 1).c_str(), section.c_str()) == 0;
        } else if (inSection && !line.empty() && line.front() != L';') {
            const size_t eq = line.find(L'=');
            pairs.emplace_back(line.substr(0, eq), eq == std::wstring::npos ? L"" : line.substr(eq + 1));
        }
    }
    return pairs;
}
