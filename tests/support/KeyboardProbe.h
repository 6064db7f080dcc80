#pragma once
// A form of this process walked as a keyboard user and a screen reader do:
// Tab typed into the virtual display (xdotool) round every control that takes
// input, and each such control asked for its accessible name (oleacc).
// Link uidriver_lib.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/GuiTest.h"
#include "tests/support/UiDriver.h"

// The visible, enabled windows below Window with the tab-stop style that take
// the focus themselves (a container whose controls are tab stops passes it on).
inline std::vector<HWND> TabStopWindows(HWND Window)
{
    std::vector<HWND> all, stops;
    EnumChildWindows(
        Window, [](HWND w, LPARAM list) { return reinterpret_cast<std::vector<HWND>*>(list)->push_back(w), TRUE; },
        reinterpret_cast<LPARAM>(&all));
    auto isStop = [](HWND w) {
        return (GetWindowLongW(w, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(w) && IsWindowEnabled(w);
    };
    for (HWND w : all) {
        bool inner = false;
        for (HWND other : all) inner = inner || (other != w && IsChild(w, other) && isStop(other));
        if (isStop(w) && !inner) stops.push_back(w);
    }
    return stops;
}

// The windows that Tab focuses, from the one focused now until the focus
// comes back to it (at most Limit presses).
inline std::vector<HWND> TabRound(HWND Window, size_t Limit)
{
    std::vector<HWND> visited;
    const HWND first = GetFocus();
    HWND now = first;
    for (size_t i = 0; i < Limit; ++i) {
        const HWND before = now;
        if (!ui::PressKeys(Window, "Tab") || !PumpUntil([&] { return (now = GetFocus()) != before; })) break;
        if (now == first) break;
        visited.push_back(now);
    }
    return visited;
}

// Checks that Tab visits every tab stop of Window once and comes round, and
// that every one has an accessible name.
inline void ExpectKeyboardAndNames(HWND Window)
{
    ASSERT_TRUE(ui::PressKeys(Window, "shift"));
    ASSERT_TRUE(PumpUntil([&] { const HWND f = GetFocus(); return f && IsChild(Window, f); }))
        << "no control has the focus when the window is active";
    const std::vector<HWND> stops = TabStopWindows(Window);
    std::vector<HWND> visited = TabRound(Window, stops.size() + 2);
    visited.push_back(GetFocus());
    EXPECT_EQ(stops.size(), visited.size()) << "Tab did not come round once over every tab stop";
    const std::set<HWND> reached(visited.begin(), visited.end());
    for (HWND stop : stops) {
        const std::wstring what = ui::ClassName(stop) + L" \"" + ui::Text(stop).substr(0, 30) + L"\"";
        EXPECT_TRUE(reached.contains(stop)) << "Tab never reaches " << std::string(what.begin(), what.end());
        EXPECT_FALSE(ui::AccessibleOf(stop).name.empty()) << std::string(what.begin(), what.end()) << " has no name";
    }
}
