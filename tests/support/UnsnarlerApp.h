#pragma once
// One running copy of the real Unsnarler.exe, driven from outside (UiDriver.h).
// For end-to-end tests in any tests/AREA folder: link unsnarler_e2e.
//
//   UnsnarlerApp app(MakeTempFolder(L"e2e"), true); // a portable copy there
//   app.Click(L"Kill now");
//   EXPECT_EQ(..., app.LogLines());
#include <string>
#include <utility>
#include <vector>

#include "tests/support/UiDriver.h"

class UnsnarlerApp {
public:
    static const std::wstring Caption; // "Unsnarler  v1.0.0"

    // Copies the built program into Folder (unless a copy is there already),
    // with "portable.marker" beside it when Portable (its INI file then lives in
    // Folder), and starts it with this process's environment plus Environment.
    UnsnarlerApp(const std::wstring& folder, bool portable, const ui::Process::Environment& environment = {});

    // The main window (waits up to a minute for it); nullptr when it did not come.
    ui::Hwnd Window();
    ui::Control Find(const std::wstring& text, const std::wstring& className = L"");
    // The fourteen step check boxes, top to bottom.
    std::vector<ui::Control> CheckBoxes();
    ui::Control Memo();     // the log pane
    ui::Control PathEdit(); // the game folder box
    std::vector<std::wstring> LogLines();
    std::wstring Status();
    // Clicks the button with this caption and waits for its handler.
    bool Click(const std::wstring& caption);
    // Closes the window and waits for the program to end.
    bool CloseAndWait();

    ui::Process& Process() { return FProcess; }
    std::wstring IniFile() const { return FFolder + L"Unsnarler.ini"; }

    static std::wstring BuiltProgram();    // build/…/app/test-build/Unsnarler.exe (with the test switches)
    static std::wstring IdleProgram();     // build/…/tests/support/idle_process.exe

private:
    std::wstring FFolder;
    ui::Process FProcess;
    ui::Hwnd FWindow = nullptr;
};

// key=value pairs of one INI section, in file order.
std::vector<std::pair<std::wstring, std::wstring>> IniSection(const std::wstring& file, const std::wstring& section);
