// End-to-end with a person's input: the real Unsnarler.exe driven by key
// presses and clicks typed into the virtual display (xdotool), so they go
// through Wine's input path, the toolkit's message loop and the system's own
// menu loop. Each key's effect is awaited before the next key.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "tests/support/UnsnarlerApp.h"

using namespace std::chrono_literals;

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class KeyboardE2E : public ::testing::Test {
protected:
    void SetUp() override { FFolder = MakeTempFolder(L"unsnarler-keys"); }
    void TearDown() override { RemoveTree(FFolder); }

    // Presses the keys and waits until the focus is on Expected.
    static bool FocusAfter(ui::Hwnd window, const std::string& keys, ui::Hwnd expected)
    {
        return ui::PressKeys(window, keys) && ui::WaitUntil([&] { return ui::FocusedWindow(window) == expected; }, 5s);
    }
    static std::string Describe(ui::Hwnd hwnd)
    {
        return hwnd ? Narrow(ui::ClassName(hwnd) + L" \"" + ui::Text(hwnd).substr(0, 40) + L"\"") : "nothing";
    }

    std::wstring FFolder;
};

// The system menu's pop-up windows that show now, the system menu first.
std::vector<ui::Hwnd> ShownMenus(uint32_t processId)
{
    std::vector<ui::Hwnd> menus = ui::FindTopWindows({L"", L"#32768", processId});
    std::reverse(menus.begin(), menus.end()); // z-order: the newest on top
    return menus;
}

} // namespace

TEST_F(KeyboardE2E, TabVisitsEveryControlInOrderAndSpaceAndEnterPressThem)
{
    UnsnarlerApp app(FFolder, true);
    const ui::Hwnd window = app.Window();
    ASSERT_NE(nullptr, window);

    std::vector<ui::Hwnd> order;
    for (auto& box : app.CheckBoxes()) order.push_back(box.hwnd);
    ASSERT_EQ(14u, order.size());
    for (const wchar_t* caption : {L"Kill now", L"Check All"}) order.push_back(app.Find(caption, L"Button").hwnd);
    order.push_back(app.PathEdit().hwnd);
    order.push_back(app.Find(L"Info", L"Button").hwnd);
    order.push_back(app.Find(L"CLEAN && REINSTALL", L"Button").hwnd);
    order.push_back(app.Memo().hwnd);
    for (ui::Hwnd hwnd : order) ASSERT_NE(nullptr, hwnd);

    // The window opens with the first tab stop focused, once it has the keyboard.
    ASSERT_TRUE(ui::PressKeys(window, "shift"));
    ASSERT_TRUE(ui::WaitUntil([&] { return ui::FocusedWindow(window) == order[0]; }, 5s))
        << "focused: " << Describe(ui::FocusedWindow(window));

    // Tab through every stop and round to the first again; Shift+Tab back.
    for (size_t i = 1; i <= order.size(); ++i) {
        const ui::Hwnd expected = order[i % order.size()];
        ASSERT_TRUE(FocusAfter(window, "Tab", expected))
            << "Tab " << i << " should reach " << Describe(expected) << ", focused: " << Describe(ui::FocusedWindow(window));
    }
    for (size_t i = order.size() - 1; i >= order.size() - 3; --i)
        ASSERT_TRUE(FocusAfter(window, "shift+Tab", order[i]))
            << "Shift+Tab should reach " << Describe(order[i]) << ", focused: " << Describe(ui::FocusedWindow(window));

    // The arrow keys move among the controls of the group box, round its ends;
    // the path box and "Info" are a group of their own.
    ASSERT_TRUE(FocusAfter(window, "Tab Tab Tab", order[0]));
    ASSERT_TRUE(FocusAfter(window, "Down", order[1]));
    ASSERT_TRUE(FocusAfter(window, "Up Up", order[18])) << "Up from the first step goes round to the last button";
    ASSERT_TRUE(FocusAfter(window, "Up", order[15]));
    ASSERT_TRUE(FocusAfter(window, "Down Down", order[0]));

    // Space flips the focused step, twice back.
    ASSERT_EQ(1, ui::CheckState(order[0]));
    ASSERT_TRUE(ui::PressKeys(window, "space"));
    EXPECT_TRUE(ui::WaitUntil([&] { return ui::CheckState(order[0]) == 0; }, 5s));
    ASSERT_TRUE(ui::PressKeys(window, "space"));
    EXPECT_TRUE(ui::WaitUntil([&] { return ui::CheckState(order[0]) == 1; }, 5s));

    // Enter on the focused "Check All" ticks every step, the two unticked at first too.
    const ui::Hwnd checkAll = order[15];
    ASSERT_EQ(0, ui::CheckState(order[9]));
    ASSERT_TRUE(FocusAfter(window, "Up Up", checkAll));
    ASSERT_TRUE(ui::PressKeys(window, "Return"));
    EXPECT_TRUE(ui::WaitUntil([&] {
        for (auto& box : app.CheckBoxes())
            if (box.check != 1) return false;
        return true;
    }, 5s));
    EXPECT_EQ(L"", ui::Text(app.Memo().hwnd)) << "Enter reached no other button";

    // Enter on the focused "CLEAN && REINSTALL" starts a run; with every step
    // unticked (by Space) it only logs its frame.
    ASSERT_TRUE(FocusAfter(window, "Down Down", order[0]));
    for (size_t i = 0; i < 14; ++i) {
        if (i > 0) {
            ASSERT_TRUE(FocusAfter(window, "Tab", order[i]));
        }
        ASSERT_TRUE(ui::PressKeys(window, "space"));
        ASSERT_TRUE(ui::WaitUntil([&] { return ui::CheckState(order[i]) == 0; }, 5s)) << "step " << i;
    }
    ASSERT_TRUE(FocusAfter(window, "Tab Tab Tab Tab Tab", order[18]));
    ASSERT_TRUE(ui::PressKeys(window, "Return"));
    EXPECT_TRUE(ui::WaitUntil([&] { return app.LogLines().size() >= 3; }, 10s));
    EXPECT_EQ((std::vector<std::wstring>{L"=== Unsnarler - Starting cleanup ===", L"", L"=== Cleanup complete ==="}),
              app.LogLines());
    EXPECT_EQ(L"Ready.", app.Status());
    EXPECT_EQ(order[19], ui::FocusedWindow(window)) << "the focus left the button as the run disabled it, for the log pane";
}

TEST_F(KeyboardE2E, LanguageMenuWorksThroughTheMenuLoopWithKeysAndClicks)
{
    ASSERT_TRUE(CreateDirectoryW((FFolder + L"Lang").c_str(), nullptr));
    const std::string source = UNSNARLER_LANG_SOURCE "Deutsch.ini"; // the source tree's path: plain ASCII
    ASSERT_TRUE(CopyFileTo(UnixToWindowsPath(std::wstring(source.begin(), source.end())), FFolder + L"Lang\\Deutsch.ini"));
    UnsnarlerApp app(FFolder, true);
    const ui::Hwnd window = app.Window();
    ASSERT_NE(nullptr, window);
    const uint32_t process = app.Process().Id();
    auto checkAllReads = [&](const std::wstring& caption) {
        return ui::WaitUntil([&] { return app.Find(caption, L"Button").hwnd != nullptr; }, 10s);
    };
    auto menusShown = [&](size_t count) {
        return ui::WaitUntil([&] { return ShownMenus(process).size() == count; }, 5s);
    };

    // Keys: Alt+Space opens the system menu, Up goes round to "Language" (the
    // last item), Right opens it on "English", Down to "Deutsch", Enter.
    ASSERT_TRUE(ui::PressKeys(window, "alt+space"));
    ASSERT_TRUE(menusShown(1)) << "the system menu did not open";
    ASSERT_TRUE(ui::PressKeys(window, "Up Right"));
    ASSERT_TRUE(menusShown(2)) << "the language menu did not open";
    ASSERT_TRUE(ui::PressKeys(window, "Down Return"));
    EXPECT_TRUE(checkAllReads(L"Alle wählen")) << "Deutsch chosen with the keys";
    ASSERT_TRUE(menusShown(0));

    // The keys again, for "English" (the first entry).
    ASSERT_TRUE(ui::PressKeys(window, "alt+space"));
    ASSERT_TRUE(menusShown(1));
    ASSERT_TRUE(ui::PressKeys(window, "Up Right"));
    ASSERT_TRUE(menusShown(2));
    ASSERT_TRUE(ui::PressKeys(window, "Return"));
    EXPECT_TRUE(checkAllReads(L"Check All")) << "English chosen with the keys";
    ASSERT_TRUE(menusShown(0));

    // Clicks: the system menu opens under the window's icon, "Language" is its
    // last item, its sub-menu lists English, Deutsch, a separator and the template.
    const ui::Rect frame = ui::ScreenBounds(window);
    const ui::Rect client = ui::ScreenBounds(app.Find(L" Cleanup Steps ", L"Button").hwnd);
    auto openLanguages = [&] {
        if (!ui::ClickAt(frame.left + 12, (frame.top + client.top) / 2) || !menusShown(1)) return false;
        const ui::Rect system = ui::ScreenBounds(ShownMenus(process)[0]);
        return ui::ClickAt(system.left + system.Width() / 2, system.bottom - 8) && menusShown(2);
    };
    auto clickLanguageItem = [&](double fraction) {
        const ui::Rect languages = ui::ScreenBounds(ShownMenus(process)[1]);
        return ui::ClickAt(languages.left + languages.Width() / 2,
                           languages.top + static_cast<int>(languages.Height() * fraction));
    };
    ASSERT_TRUE(openLanguages()) << "the language menu did not open with clicks";
    ASSERT_TRUE(clickLanguageItem(0.4)); // "Deutsch", second of the three and a half rows
    EXPECT_TRUE(checkAllReads(L"Alle wählen")) << "Deutsch chosen with a click";
    ASSERT_TRUE(menusShown(0));
    ASSERT_TRUE(openLanguages());
    ASSERT_TRUE(clickLanguageItem(0.9)); // the template, the last row
    const std::wstring templateFile = FFolder + L"Lang\\English.ini";
    EXPECT_TRUE(ui::WaitUntil([&] { return GetFileAttributesW(templateFile.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10s));
    EXPECT_TRUE(ui::WaitUntil([&] {
        const auto lines = app.LogLines();
        return !lines.empty() && lines.back() == L"Language template written: " + templateFile;
    }, 10s));
    EXPECT_NE(nullptr, app.Find(L"Alle wählen", L"Button").hwnd) << "the template keeps the chosen language";
    ASSERT_TRUE(openLanguages());
    ASSERT_TRUE(clickLanguageItem(0.12)); // "English"
    EXPECT_TRUE(checkAllReads(L"Check All")) << "English chosen with a click";
}

// "Check this PC" chosen in the system menu with the keys (Alt+Space, Up past
// "Language" to it, Enter) starts the check, as F5 does; the menu shows F5.
TEST_F(KeyboardE2E, CheckThisPCChosenThroughTheMenuLoopStartsTheCheck)
{
    UnsnarlerApp app(FFolder, true);
    const ui::Hwnd window = app.Window();
    ASSERT_NE(nullptr, window);
    const uint32_t process = app.Process().Id();
    ASSERT_TRUE(ui::PressKeys(window, "alt+space"));
    ASSERT_TRUE(ui::WaitUntil([&] { return ShownMenus(process).size() == 1; }, 5s)) << "the system menu did not open";
    ASSERT_TRUE(ui::PressKeys(window, "Up Up Return"));
    EXPECT_TRUE(ui::WaitUntil(
        [&] {
            const auto lines = app.LogLines();
            return !lines.empty() && lines.front() == L"=== Unsnarler - Checking this PC (nothing is changed) ===";
        },
        10s))
        << "the check did not start";
    EXPECT_TRUE(ui::WaitUntil(
        [&] {
            const auto lines = app.LogLines();
            return !lines.empty() && lines.back() == L"=== Check complete ===";
        },
        60s));
}

namespace {

// Counts the name changes of one window that screen readers are told of.
class TNameChanges {
public:
    explicit TNameChanges(ui::Hwnd hwnd) : FHwnd(hwnd)
    {
        FInstance = this;
        FHook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &Event,
                                ui::WindowProcessId(hwnd), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~TNameChanges()
    {
        if (FHook) UnhookWinEvent(FHook);
        FInstance = nullptr;
    }
    bool Hooked() const { return FHook != nullptr; }
    // Waits, handling the events as they come, until Condition holds.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        return ui::WaitUntil([&] {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            return condition();
        }, 10s);
    }
    int Count = 0;

private:
    static void CALLBACK Event(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
    {
        if (FInstance && hwnd == FInstance->FHwnd && object == OBJID_CLIENT && child == CHILDID_SELF) ++FInstance->Count;
    }
    static inline TNameChanges* FInstance = nullptr;
    ui::Hwnd FHwnd;
    HWINEVENTHOOK FHook = nullptr;
};

} // namespace

// A probe as a screen reader reads the window: every control that takes input,
// the log pane and the status bar have a name; the status bar's is its text,
// also after it changed, and each change is announced.
TEST_F(KeyboardE2E, EveryControlHasAnAccessibleNameAndTheStatusBarAnnouncesItsText)
{
    {
        UnsnarlerApp app(FFolder, true);
        const ui::Hwnd window = app.Window();
        ASSERT_NE(nullptr, window);
        const ui::Hwnd memo = app.Memo().hwnd;
        const auto bars = ui::ChildrenOfClass(window, L"msctls_statusbar32");
        ASSERT_EQ(1u, bars.size());
        const ui::Hwnd statusBar = bars.front().hwnd;

        int named = 0;
        for (const ui::Control& c : ui::Children(window)) {
            if (!c.visible) continue;
            const bool takesInput = (GetWindowLongW(c.hwnd, GWL_STYLE) & WS_TABSTOP) != 0;
            if (!takesInput && c.hwnd != memo && c.hwnd != statusBar) continue;
            const ui::Accessible probe = ui::AccessibleOf(c.hwnd);
            EXPECT_FALSE(probe.name.empty()) << Describe(c.hwnd) << " has no accessible name";
            EXPECT_NE(0, probe.role) << Describe(c.hwnd) << " has no role";
            named += !probe.name.empty();
        }
        EXPECT_GE(named, 21); // 14 steps, 4 buttons, the path box, the log pane, the status bar
        EXPECT_EQ(L"Log", ui::AccessibleOf(memo).name);
        EXPECT_EQ(L"Ready", ui::AccessibleOf(statusBar).name);
        EXPECT_EQ(L"SC2 path:", ui::AccessibleOf(app.PathEdit().hwnd).name);

        // A run (every step unticked) changes the status twice and ends with "Ready.".
        TNameChanges changes(statusBar);
        ASSERT_TRUE(changes.Hooked());
        for (auto& box : app.CheckBoxes()) {
            if (box.check == 1) {
                ASSERT_TRUE(ui::Click(box.hwnd));
            }
        }
        ASSERT_TRUE(app.Click(L"CLEAN && REINSTALL"));
        EXPECT_TRUE(changes.PumpUntil([&] { return changes.Count >= 3; }))
            << changes.Count << " name changes announced"; // "Working...", "Done.", "Ready."
        EXPECT_EQ(L"Ready.", app.Status());
        EXPECT_EQ(L"Ready.", ui::AccessibleOf(statusBar).name);
    }
}
