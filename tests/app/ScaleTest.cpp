// The cleanup window and the log window at the display scale of the Wine
// prefix the program runs in (tools/at-dpi.sh sets LogPixels and a display of
// the matching size): the client area and every control are the design lengths scaled by DPI / 96,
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
#include "core/QuillCore.h"
#include "tests/support/FrameFixture.h"
#include "visual/QuillVcl.Common.LogFilter.h"
#include "visual/QuillVcl.Common.LogViewer.h"
#include "visual/QuillVcl.Visual.LogForm.h"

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
    bool TextSized = false; // its size is its text's in the font drawn, not a design length
    TPoint Frames; // what its parents' frames (a group box's) take around it: the system's, not design lengths
};

// Every control below Holder, by name, with the window's client area as "".
// A control in a stack of aligned siblings sits after the lengths (height and
// two margins) of those before it, each rounded on its own.
void Collect(TWinControl* Holder, const std::wstring& Path, TPoint Frames, std::map<std::wstring, TPlace>& Out)
{
    const TRect area = Holder->AlignArea(), client = Holder->ClientRect();
    Frames.X += client.Width() - area.Width();
    Frames.Y += client.Height() - area.Height();
    int aligned = 0;
    for (TControl* c : Holder->ControlList())
        if (c->Align() != alNone) ++aligned;
    int index = 0;
    for (TControl* c : Holder->ControlList()) {
        const std::wstring name = Path + (c->Name().empty() ? L"#" + std::to_wstring(index) : c->Name());
        ++index;
        const auto* label = dynamic_cast<TLabel*>(c);
        Out[name] = {c->BoundsRect(), 1 + 3 * aligned, c->Showing(), label && label->AutoSize(), Frames};
        if (auto* inner = dynamic_cast<TWinControl*>(c)) Collect(inner, name + L"/", Frames, Out);
    }
}

std::map<std::wstring, TPlace> Layout(TForm* Form)
{
    std::map<std::wstring, TPlace> out;
    out[L""] = {Form->ClientRect(), 1, true};
    Collect(Form, L"", {}, out);
    return out;
}

// Saves the window as the display shows it, title bar included, into the PNG
// file Path (a path of the machine Wine runs on) through shoot_window.sh, which
// Wine starts as the machine's own program. Returns what went wrong, or nothing.
std::string SaveScreenshot(TForm* Form, const std::string& Path)
{
    std::wstring command = L"/bin/sh " + Utf8ToWide(SHOOT_WINDOW_SCRIPT) + L" \"" + Form->Caption() + L"\" " + Utf8ToWide(Path);
    DeleteFileW((L"Z:" + Utf8ToWide(Path)).c_str());
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return "cannot start the script: error " + std::to_string(GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine cannot wait for a program of the machine: the picture appears whole when done.
    for (int waited = 0; waited < 30000; waited += 100) {
        if (GetFileAttributesW((L"Z:" + Utf8ToWide(Path)).c_str()) != INVALID_FILE_ATTRIBUTES) return "";
        Application->ProcessMessages();
        Sleep(100);
    }
    return "no picture was saved";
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
        // The application's font, which the program's windows take.
        Application->DefaultFont().SetName(L"Segoe UI");
        Application->DefaultFont().SetSize(10);
    }
    void SetUp() override
    {
        // As built, before the toolkit scales it: the design, at 96 DPI.
        auto* design = new TMainForm(nullptr);
        design->SetParentFont(true);
        FDesign = Layout(design);
        design->Free();
        FForm = NewForm<TMainForm>(nullptr);
        FForm->SetParentFont(true);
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
            // What the parent's frame takes is the system's at each DPI.
            const TPoint frames = Actual.at(name).Frames;
            const int slackX = std::abs(frames.X - ScaleLength(design.Frames.X, Dpi));
            const int slackY = std::abs(frames.Y - ScaleLength(design.Frames.Y, Dpi));
            EXPECT_NEAR(want.Left, got.Left, design.Tolerance + slackX);
            EXPECT_NEAR(want.Top, got.Top, design.Tolerance + slackY);
            if (design.TextSized) continue; // (the caption test measures it)
            EXPECT_NEAR(want.Width(), got.Width(), 3 + slackX);
            EXPECT_NEAR(want.Height(), got.Height(), 3 + slackY);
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
    if (ScaleLength(FDesign.at(L"").Bounds.Height(), dpi) > FForm->Monitor().WorkareaRect.Height())
        GTEST_SKIP() << "the scaled window is higher than the work area: it is fitted (TheWindowFitsTheWorkArea)";
    RECT client{};
    GetClientRect(static_cast<HWND>(FForm->Handle()), &client);
    EXPECT_NEAR(ScaleLength(838, dpi), client.right, 1);
    EXPECT_NEAR(ScaleLength(668, dpi), client.bottom, 1);
    ExpectDesignAt(dpi, Layout(FForm));
}

// For the eye: the test command saves the windows at some scales beside the
// gallery's picture, in the folder QUILL_SCREENSHOTS names, as Name-<percent>.png.
void Screenshot(TForm* Form, const std::wstring& Name)
{
    const char* folder = std::getenv("QUILL_SCREENSHOTS");
    if (!folder) return;
    Form->Repaint();
    Pump();
    const std::string path = std::string(folder) + "/" + Text(Name) + "-" + std::to_string(ExpectedDpi() * 100 / 96) + ".png";
    EXPECT_EQ("", SaveScreenshot(Form, path)) << path;
}

TEST_F(Scale, Screenshot)
{
    if (!std::getenv("QUILL_SCREENSHOTS")) GTEST_SKIP() << "no QUILL_SCREENSHOTS";
    FForm->Log(L"The log pane at " + std::to_wstring(ExpectedDpi() * 100 / 96) + L" %");
    Screenshot(FForm, L"Unsnarler");
}

TEST_F(Scale, TheWindowFitsTheWorkAreaWithEveryStepButtonAndTheLogPane)
{
    const TRect work = FForm->Monitor().WorkareaRect;
    std::vector<TControl*> controls = {FForm->mmo, FForm->edtSC2Path, FForm->lblSC2};
    for (TCheckBox* box : FForm->StepCheckBoxes()) controls.push_back(box);
    for (TButton* button : {FForm->btnKill, FForm->btnCheckAll, FForm->btnHelpLocate, FForm->btnClean})
        controls.push_back(button);
    for (TControl* c : controls) {
        RECT r{};
        GetWindowRect(static_cast<HWND>(c->Handle()), &r);
        EXPECT_TRUE(r.left >= work.Left && r.top >= work.Top && r.right <= work.Right && r.bottom <= work.Bottom)
            << Text(c->Name()) << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
        EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(c->Handle()))) << Text(c->Name());
    }
    // Room for a few lines of the log.
    EXPECT_GE(FForm->mmo->ClientHeight(), 2 * FForm->mmo->ScaleValue(15)) << "the log pane is squeezed out";
}

// No shown control below Form overlaps a shown sibling (but in Known) or leaves its parent.
void ExpectNoOverlaps(TForm* Form, const TWinControl* Known = nullptr)
{
    std::vector<TWinControl*> holders{Form};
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
            for (size_t j = i + 1; j < list.size() && holder != Known; ++j) {
                if (!list[j]->Showing()) continue;
                const TRect b = list[j]->BoundsRect();
                const bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
                EXPECT_TRUE(apart) << Text(list[i]->Name()) << " overlaps " << Text(list[j]->Name());
            }
        }
    }
}

TEST_F(Scale, NoControlOverlapsAnotherOrLeavesItsParent) { ExpectNoOverlaps(FForm); }

namespace {
// Text in the font Control's window really draws with.
std::pair<SIZE, TEXTMETRICW> DrawnExtent(TControl* Control, const std::wstring& Text)
{
    const HWND window = static_cast<HWND>(Control->Handle());
    HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {size, metrics};
}

// Every shown check box's and button's caption below Holder fits it: the check
// mark and its gap, or the button's edges, included.
void ExpectCaptionsFit(TWinControl* Holder, int Dpi)
{
    const int markWidth = SystemMetricForDpi(SM_CXMENUCHECK, Dpi) + ScaleLength(6, Dpi);
    for (TControl* c : Holder->ControlList()) {
        if (!c->Showing()) continue;
        if (auto* inner = dynamic_cast<TWinControl*>(c)) ExpectCaptionsFit(inner, Dpi);
        const std::wstring caption = ReplaceString(c->Caption(), L"&&", L"&");
        if (caption.empty()) continue;
        const SIZE text = DrawnExtent(c, caption).first;
        if (dynamic_cast<TCheckBox*>(c)) {
            EXPECT_LE(markWidth + text.cx, c->ClientWidth()) << Text(caption) << ": " << text.cx << " pixels of text";
            EXPECT_LE(text.cy, c->ClientHeight()) << Text(caption);
        } else if (dynamic_cast<TButton*>(c)) {
            EXPECT_LE(text.cx + ScaleLength(8, Dpi), c->ClientWidth()) << Text(caption);
            EXPECT_LE(text.cy + ScaleLength(4, Dpi), c->ClientHeight()) << Text(caption);
        } else if (dynamic_cast<TLabel*>(c)) {
            EXPECT_LE(text.cx, c->Width()) << Text(caption);
            EXPECT_LE(text.cy, c->Height()) << Text(caption);
        }
    }
}
} // namespace

TEST_F(Scale, EveryCaptionFitsThroughTheFontActuallyDrawn)
{
    const int dpi = ExpectedDpi();
    ExpectCaptionsFit(FForm, dpi);
    EXPECT_LE(DrawnExtent(FForm->grpCleanup, FForm->grpCleanup->Caption()).first.cy, FForm->btnKill->Top())
        << "the group's caption runs into \"Kill now\"";

    // The big button's bold 17 pixels are design pixels too.
    const auto [bold, metrics] = DrawnExtent(FForm->btnClean, L"CLEAN & REINSTALL");
    EXPECT_NEAR(ScaleLength(17, dpi), metrics.tmHeight - metrics.tmInternalLeading, 1); // (the rasteriser rounds too)
    EXPECT_LE(bold.cx, FForm->btnClean->ClientWidth());

    // The status bar's text, whole in its height.
    const SIZE status = DrawnExtent(FForm->StatBar, L"Ready").first;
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
        if (!place.Shown) continue; // (placed when shown)
        SCOPED_TRACE(Text(name.empty() ? L"client area" : name));
        const TRect got = back.at(name).Bounds;
        EXPECT_TRUE(got.Left == place.Bounds.Left && got.Top == place.Bounds.Top && got.Right == place.Bounds.Right &&
                    got.Bottom == place.Bounds.Bottom)
            << "was " << place.Bounds.Left << "," << place.Bounds.Top << " " << place.Bounds.Width() << "x"
            << place.Bounds.Height() << ", is " << got.Left << "," << got.Top << " " << got.Width() << "x" << got.Height();
    }
    EXPECT_EQ(-ScaleLength(17, dpi), bold());
}

namespace {

class TPlainMainForm : public TQuillForm {
public:
    explicit TPlainMainForm(TComponent* AOwner) : TQuillForm(AOwner) { SetName(L"MainForm"); }
};

// The log window as the program makes it: with the application object, hidden
// until shown.
class ScaleLogWindow : public FrameFixture {
protected:
    ScaleLogWindow() : FrameFixture(L"QuillScaleLog") {}
    void SetUp() override
    {
        FrameFixture::SetUp();
        AppData = new TAppData(appName, L"", false);
        TPlainMainForm* mainForm = nullptr;
        AppData->CreateMainForm(mainForm, false, true, asFull);
        FWindow = dynamic_cast<TfrmRamLog*>(Screen->Forms(0));
        ASSERT_NE(FWindow, nullptr);
        FWindow->Show();
        Pump();
    }
    TfrmRamLog* FWindow = nullptr;
};

} // namespace

TEST_F(ScaleLogWindow, ItsLengthsAreTheDesignScaledAndEveryCaptionFits)
{
    const int dpi = ExpectedDpi();
    ASSERT_EQ(dpi, FWindow->CurrentDpi());
    RECT client{};
    GetClientRect(static_cast<HWND>(FWindow->Handle()), &client);
    EXPECT_NEAR(ScaleLength(643, dpi), client.right, 1);
    EXPECT_NEAR(ScaleLength(507, dpi), client.bottom, 1);
    // Design lengths of the window and of the reusable controls on it.
    const struct {
        const char* What;
        int Design, Actual;
    } lengths[] = {
        {"bottom bar's height", 31, FWindow->pnlBottom->Height()},
        {"\"Clear\"'s width", 68, FWindow->btnClear->Width()},
        {"\"Show date\"'s width", 94, FWindow->chkShowDate->Width()},
        {"\"Show log on error\"'s width", 138, FWindow->chkLogOnError->Width()},
        {"filter's width", 260, FWindow->LogFilter->Width()},
        {"log's row height", 22, FWindow->Log->Grid()->DefaultRowHeight()},
    };
    for (const auto& l : lengths) EXPECT_NEAR(ScaleLength(l.Design, dpi), l.Actual, 1) << l.What;
    ExpectCaptionsFit(FWindow, dpi);
    // The bottom bar's design is wider than the window (four check boxes, the
    // filter and "Clear": 794 of 643 pixels), so its controls overlap at every scale.
    ExpectNoOverlaps(FWindow, FWindow->pnlBottom);
    AppData->LogInfo(L"The log window at " + std::to_wstring(dpi * 100 / 96) + L" %");
    AppData->LogWarn(L"A warning");
    Screenshot(FWindow, L"Log");
}
