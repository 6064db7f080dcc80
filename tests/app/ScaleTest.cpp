// The cleanup window at the display scale of the Wine prefix the program runs
// in (tools/at-dpi.sh sets LogPixels and a display of the matching size): its
// client area and every control are the design lengths scaled by DPI / 96,
// every caption fits the font that is really drawn, no control overlaps
// another or leaves its parent, and a move to a monitor of another scale and
// back gives exactly the first layout.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>

#include "app/FormMain.h"
#include "core/QuillCore.Encoding.h"

namespace {

// The DPI the run was started at; 96 outside at-dpi.sh.
int ExpectedDpi()
{
    const char* value = std::getenv("QUILL_EXPECT_DPI");
    return value ? std::atoi(value) : 96;
}

std::string Text(const std::wstring& s) { return WideToUtf8(s); }

struct TPlace {
    TRect Bounds;      // relative to the parent's client area
    int Tolerance = 1; // pixels, for positions: one per length that adds up to it
    bool Shown = true;
};

// Every control below Holder, by name, with the window's client area as "".
// A control in a stack of aligned siblings sits after the lengths (height and
// two margins) of those before it, each rounded on its own.
void Collect(TWinControl* Holder, const std::wstring& Path, std::map<std::wstring, TPlace>& Out)
{
    int aligned = 0;
    for (TControl* c : Holder->ControlList())
        if (c->Align() != alNone) ++aligned;
    int index = 0;
    for (TControl* c : Holder->ControlList()) {
        const std::wstring name = Path + (c->Name().empty() ? L"#" + std::to_wstring(index) : c->Name());
        ++index;
        Out[name] = {c->BoundsRect(), 1 + 3 * aligned, c->Showing()};
        if (auto* inner = dynamic_cast<TWinControl*>(c)) Collect(inner, name + L"/", Out);
    }
}

std::map<std::wstring, TPlace> Layout(TForm* Form)
{
    std::map<std::wstring, TPlace> out;
    out[L""] = {Form->ClientRect(), 1, true};
    Collect(Form, L"", out);
    return out;
}

void Pump()
{
    for (int i = 0; i < 5; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
}

class Scale : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool initialized = false;
        if (!initialized) Application->Initialize();
        initialized = true;
    }
    void SetUp() override
    {
        // As built, before the toolkit scales it: the design, at 96 DPI.
        auto* design = new TMainForm(nullptr);
        FDesign = Layout(design);
        design->Free();
        FForm = NewForm<TMainForm>(nullptr);
        FForm->Show();
        Pump();
    }
    void TearDown() override { FForm->Free(); }

    // Each control where the design puts it at Dpi (within a pixel per length).
    void ExpectDesignAt(int Dpi, const std::map<std::wstring, TPlace>& Actual)
    {
        for (const auto& [name, design] : FDesign) {
            SCOPED_TRACE(Text(name.empty() ? L"client area" : name) + " at " + std::to_string(Dpi) + " DPI");
            ASSERT_EQ(1u, Actual.count(name));
            const TRect want{ScaleLength(design.Bounds.Left, Dpi), ScaleLength(design.Bounds.Top, Dpi),
                             ScaleLength(design.Bounds.Right, Dpi), ScaleLength(design.Bounds.Bottom, Dpi)};
            const TRect got = Actual.at(name).Bounds;
            if (!Actual.at(name).Shown) continue; // (the countdown's bar, placed when shown)
            EXPECT_NEAR(want.Left, got.Left, design.Tolerance);
            EXPECT_NEAR(want.Top, got.Top, design.Tolerance);
            EXPECT_NEAR(want.Width(), got.Width(), 3);
            EXPECT_NEAR(want.Height(), got.Height(), 3);
        }
    }

    std::map<std::wstring, TPlace> FDesign;
    TMainForm* FForm = nullptr;
};

} // namespace

TEST_F(Scale, TheWindowIsItsDesignScaledToTheDisplay)
{
    const int dpi = ExpectedDpi();
    ASSERT_EQ(dpi, WindowDpi(FForm->Handle())) << "the prefix is not at the scale the test was started for";
    EXPECT_EQ(dpi, FForm->CurrentDpi());
    RECT client{};
    GetClientRect(static_cast<HWND>(FForm->Handle()), &client);
    EXPECT_NEAR(ScaleLength(838, dpi), client.right, 1);
    EXPECT_NEAR(ScaleLength(668, dpi), client.bottom, 1);
    ExpectDesignAt(dpi, Layout(FForm));
}

TEST_F(Scale, NoControlOverlapsAnotherOrLeavesItsParent)
{
    std::vector<TWinControl*> holders{FForm};
    while (!holders.empty()) {
        TWinControl* holder = holders.back();
        holders.pop_back();
        const TRect area = holder->ClientRect();
        const auto& list = holder->ControlList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]->Showing()) continue;
            if (auto* inner = dynamic_cast<TWinControl*>(list[i])) holders.push_back(inner);
            const TRect a = list[i]->BoundsRect();
            EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= area.Right && a.Bottom <= area.Bottom)
                << Text(list[i]->Name()) << " leaves " << Text(holder->Name());
            for (size_t j = i + 1; j < list.size(); ++j) {
                if (!list[j]->Showing()) continue;
                const TRect b = list[j]->BoundsRect();
                const bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
                EXPECT_TRUE(apart) << Text(list[i]->Name()) << " overlaps " << Text(list[j]->Name());
            }
        }
    }
}

TEST_F(Scale, EveryCaptionFitsThroughTheFontActuallyDrawn)
{
    const int dpi = ExpectedDpi();
    auto extent = [](TControl* control, const std::wstring& text) {
        const HWND window = static_cast<HWND>(control->Handle());
        HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return std::pair{size, metrics};
    };
    // The check mark and the gap after it, as the system draws check boxes at this DPI.
    const int markWidth = SystemMetricForDpi(SM_CXMENUCHECK, dpi) + ScaleLength(6, dpi);
    for (TCheckBox* box : FForm->StepCheckBoxes()) {
        const SIZE text = extent(box, box->Caption()).first;
        EXPECT_LE(markWidth + text.cx, box->ClientWidth()) << Text(box->Caption()) << ": " << text.cx << " pixels of text";
        EXPECT_LE(text.cy, box->ClientHeight()) << Text(box->Caption());
    }
    for (TButton* button : {FForm->btnKill, FForm->btnCheckAll, FForm->btnHelpLocate}) {
        const SIZE text = extent(button, button->Caption()).first;
        // Inside the button's edges and focus frame.
        EXPECT_LE(text.cx + ScaleLength(8, dpi), button->ClientWidth()) << Text(button->Caption());
        EXPECT_LE(text.cy + ScaleLength(4, dpi), button->ClientHeight()) << Text(button->Caption());
    }
    const SIZE label = extent(FForm->lblSC2, FForm->lblSC2->Caption()).first;
    EXPECT_LE(label.cx, FForm->lblSC2->Width());
    EXPECT_LE(label.cy, FForm->lblSC2->Height());
    EXPECT_LE(extent(FForm->grpCleanup, FForm->grpCleanup->Caption()).first.cy, FForm->btnKill->Top())
        << "the group's caption runs into \"Kill now\"";

    // The big button's bold 17 pixels are design pixels too.
    const auto [bold, metrics] = extent(FForm->btnClean, L"CLEAN & REINSTALL");
    EXPECT_EQ(ScaleLength(17, dpi), metrics.tmHeight - metrics.tmInternalLeading);
    EXPECT_LE(bold.cx, FForm->btnClean->ClientWidth());

    // The status bar's text, whole in its height.
    const SIZE status = extent(FForm->StatBar, L"Ready").first;
    EXPECT_LE(status.cy, FForm->StatBar->ClientHeight());
}

TEST_F(Scale, AMoveToAnotherScaleAndBackGivesExactlyTheFirstLayout)
{
    const int dpi = ExpectedDpi();
    const int other = dpi == 144 ? 192 : 144;
    const HWND window = static_cast<HWND>(FForm->Handle());
    const auto first = Layout(FForm);
    RECT firstRect{};
    GetWindowRect(window, &firstRect);

    // What the system suggests: the window scaled about its top-left corner.
    RECT suggested = firstRect;
    suggested.right = suggested.left + MulDiv(firstRect.right - firstRect.left, other, dpi);
    suggested.bottom = suggested.top + MulDiv(firstRect.bottom - firstRect.top, other, dpi);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_EQ(other, FForm->CurrentDpi());
    RECT moved{};
    GetWindowRect(window, &moved);
    EXPECT_EQ(suggested.right - suggested.left, moved.right - moved.left);
    EXPECT_EQ(suggested.bottom - suggested.top, moved.bottom - moved.top);
    const auto there = Layout(FForm);
    for (const auto& [name, place] : FDesign) {
        if (name.empty() || !place.Shown) continue; // the client area follows the suggested frame
        SCOPED_TRACE(Text(name) + " at " + std::to_string(other) + " DPI");
        EXPECT_NEAR(ScaleLength(place.Bounds.Width(), other), there.at(name).Bounds.Width(), 3);
        EXPECT_NEAR(ScaleLength(place.Bounds.Height(), other), there.at(name).Bounds.Height(), 3);
    }
    const auto bold = [this] {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(static_cast<HWND>(FForm->btnClean->Handle()), WM_GETFONT, 0, 0)),
                   sizeof(font), &font);
        return font.lfHeight;
    };
    EXPECT_EQ(-ScaleLength(17, other), bold());

    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&firstRect));
    Pump();
    EXPECT_EQ(dpi, FForm->CurrentDpi());
    const auto back = Layout(FForm);
    for (const auto& [name, place] : first) {
        SCOPED_TRACE(Text(name.empty() ? L"client area" : name));
        const TRect got = back.at(name).Bounds;
        EXPECT_TRUE(got.Left == place.Bounds.Left && got.Top == place.Bounds.Top && got.Right == place.Bounds.Right &&
                    got.Bottom == place.Bounds.Bottom)
            << "was " << place.Bounds.Left << "," << place.Bounds.Top << " " << place.Bounds.Width() << "x"
            << place.Bounds.Height() << ", is " << got.Left << "," << got.Top << " " << got.Width() << "x" << got.Height();
    }
    EXPECT_EQ(-ScaleLength(17, dpi), bold());
}
