// The cleanup window in process: what cannot be reached from outside before a
// run exists (the busy state and the close rules while busy), the log pane's
// line handling, the download's progress display and the window's fonts as
// the system draws them and as they appear under the program's style.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>

#include "app/FormMain.h"
#include "core/QuillCore.Encoding.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Internet.Download.Thread.h"
#include "tests/support/Capture.h"
#include "tests/support/UiDriver.h"

namespace {

class MainFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool initialized = false;
        if (!initialized) Application->Initialize();
        initialized = true;
    }
    void SetUp() override
    {
        FForm = NewForm<TMainForm>(nullptr);
        FForm->Show();
    }
    void TearDown() override
    {
        if (FForm->Running()) FForm->SetControlsEnabled(true);
        FForm->Free();
    }
    std::vector<std::wstring> LogLines() { return ui::SplitLines(FForm->mmo->Text()); }
    std::wstring Status() { return ui::StatusBarText(static_cast<ui::Hwnd>(FForm->StatBar->Handle())); }

    TMainForm* FForm = nullptr;
};

} // namespace

TEST_F(MainFormTest, LogKeepsEmptyLinesAndSplitsMultiLineText)
{
    FForm->Log(L"");
    FForm->Log(L"first\r\nsecond\nthird");
    FForm->Log(L"");
    FForm->Log(L"last");
    EXPECT_EQ((std::vector<std::wstring>{L"", L"first", L"second", L"third", L"", L"last"}), LogLines());
}

TEST_F(MainFormTest, BusyStateDisablesTheStepsButNotKillNowTheFolderOrTheLog)
{
    FForm->SetControlsEnabled(false);
    EXPECT_TRUE(FForm->Running());
    EXPECT_EQ(L"Working...", Status());
    for (TCheckBox* box : FForm->StepCheckBoxes()) EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(14u, FForm->StepCheckBoxes().size());
    EXPECT_FALSE(FForm->btnClean->Enabled());
    EXPECT_FALSE(FForm->btnCheckAll->Enabled());
    EXPECT_FALSE(FForm->btnHelpLocate->Enabled());
    EXPECT_TRUE(FForm->btnKill->Enabled());
    EXPECT_TRUE(FForm->edtSC2Path->Enabled());
    EXPECT_TRUE(FForm->mmo->Enabled());

    FForm->SetControlsEnabled(true);
    EXPECT_FALSE(FForm->Running());
    EXPECT_EQ(L"Ready.", Status());
    for (TCheckBox* box : FForm->StepCheckBoxes()) EXPECT_TRUE(box->Enabled());
    EXPECT_TRUE(FForm->btnClean->Enabled());
}

TEST_F(MainFormTest, CloseWhileBusyIsRefusedAtEveryAttempt)
{
    FForm->SetControlsEnabled(false);
    FForm->Close();
    FForm->Close();
    EXPECT_TRUE(FForm->Visible());
    const std::wstring refused = L"Please wait for the current operation to finish.";
    EXPECT_EQ((std::vector<std::wstring>{refused, refused}), LogLines());

    // The close event refuses on its own as well.
    TCloseAction action = caFree;
    FForm->FormClose(FForm, action);
    EXPECT_EQ(caNone, action);
    FForm->SetControlsEnabled(true);
    action = caHide;
    FForm->FormClose(FForm, action);
    EXPECT_EQ(caFree, action);
}

TEST_F(MainFormTest, StopCountdownHidesTheBarAndStopsTheTimer)
{
    FForm->pbCountdown->SetVisible(true);
    FForm->tmrCountdown->SetEnabled(true);
    FForm->StopCountdown();
    EXPECT_FALSE(FForm->pbCountdown->Visible());
    EXPECT_FALSE(FForm->tmrCountdown->Enabled());
}

// The countdown driven tick by tick to its end: every status text, the bar
// emptying by one each second, and after the last tick the timer off, the bar
// hidden and the three closing lines, with no "0:00 remaining" on the way.
TEST_F(MainFormTest, CountdownTicksFromFifteenMinutesToItsEnd)
{
    // Hidden, the form draws none of the 900 status lines: the emulator of the
    // 32-bit tests takes about a tenth of a second for each.
    FForm->Hide();
    FForm->StartCountdown();
    EXPECT_EQ(L"Installer running... 15:00 remaining", Status());
    EXPECT_EQ(900, FForm->pbCountdown->Max());
    EXPECT_EQ(900, FForm->pbCountdown->Position());
    for (int left = 899; left > 0; --left) {
        FForm->tmrCountdownTimer(FForm->tmrCountdown);
        wchar_t time[16];
        std::swprintf(time, 16, L"%d:%02d", left / 60, left % 60);
        ASSERT_EQ(L"Installer running... " + std::wstring(time) +
                      L" remaining  \u2014  Click \"Kill now\" if stuck at 45%",
                  Status());
        ASSERT_EQ(left, FForm->pbCountdown->Position());
        ASSERT_TRUE(FForm->tmrCountdown->Enabled());
        ASSERT_TRUE(FForm->pbCountdown->Visible());
    }
    EXPECT_TRUE(LogLines().empty());

    FForm->tmrCountdownTimer(FForm->tmrCountdown);
    EXPECT_EQ(L"Installer should be done by now. If still stuck at 45%, click \"Kill now\".", Status());
    EXPECT_EQ(0, FForm->pbCountdown->Position());
    EXPECT_FALSE(FForm->tmrCountdown->Enabled());
    EXPECT_FALSE(FForm->pbCountdown->Visible());
    EXPECT_EQ((std::vector<std::wstring>{
                  L"", L">>> 15 minutes elapsed. The installer should be finished by now.",
                  L"    If still stuck at 45%, click \"Kill now\" to kill Agent.exe, then restart the installer."}),
              LogLines());
}

// The status text of the download: the share and both sizes when the length is
// known, the size so far when not; one decimal, in the user's notation.
TEST(DownloadProgressText, ShowsShareAndSizes)
{
    const std::wstring point(1, platform::DecimalSeparator());
    auto mb = [&](const wchar_t* whole, const wchar_t* tenth) { return whole + point + tenth; };
    const struct {
        int64_t Received, Total;
        std::wstring Text;
    } cases[] = {
        {2202009, 4928307, L"Working... downloading 44 % (" + mb(L"2", L"1") + L" of " + mb(L"4", L"7") + L" MB)"},
        {0, 4928307, L"Working... downloading 0 % (" + mb(L"0", L"0") + L" of " + mb(L"4", L"7") + L" MB)"},
        {4928306, 4928307, L"Working... downloading 99 % (" + mb(L"4", L"7") + L" of " + mb(L"4", L"7") + L" MB)"},
        {4928307, 4928307, L"Working... downloading 100 % (" + mb(L"4", L"7") + L" of " + mb(L"4", L"7") + L" MB)"},
        {3 * 1048576LL * 1024, 3 * 1048576LL * 1024,
         L"Working... downloading 100 % (" + mb(L"3072", L"0") + L" of " + mb(L"3072", L"0") + L" MB)"},
        {2202009, -1, L"Working... downloading (" + mb(L"2", L"1") + L" MB)"},
        {0, 0, L"Working... downloading (" + mb(L"0", L"0") + L" MB)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WideToUtf8(c.Text), WideToUtf8(DownloadProgressText(c.Received, c.Total)))
            << c.Received << " of " << c.Total;
}

// Progress has the status line and the bar (shown only when the length is
// known) unless a countdown from an earlier run is watching an installer.
TEST_F(MainFormTest, DownloadProgressShowsInTheStatusBarAndTheBar)
{
    FForm->DownloadProgress(nullptr, 1048576, 4 * 1048576);
    EXPECT_EQ(DownloadProgressText(1048576, 4 * 1048576), Status());
    EXPECT_TRUE(FForm->pbCountdown->Visible());
    EXPECT_EQ(100, FForm->pbCountdown->Max());
    EXPECT_EQ(25, FForm->pbCountdown->Position());

    // An unknown length (none declared, or a declared 0) shows the size only.
    for (const int64_t total : {int64_t{-1}, int64_t{0}}) {
        FForm->DownloadProgress(nullptr, 1048576, total);
        EXPECT_EQ(DownloadProgressText(1048576, -1), Status()) << total;
        EXPECT_FALSE(FForm->pbCountdown->Visible()) << total;
    }

    FForm->StartCountdown();
    FForm->DownloadProgress(nullptr, 1048576, 4 * 1048576);
    EXPECT_EQ(L"Installer running... 15:00 remaining", Status());
    EXPECT_EQ(900, FForm->pbCountdown->Max());
    EXPECT_EQ(900, FForm->pbCountdown->Position());
    // Nor does the download's end take the bar from the countdown.
    TWinInetObj failed; // never started: no data
    FForm->SetControlsEnabled(false);
    FForm->DownloadDone(&failed);
    EXPECT_TRUE(FForm->pbCountdown->Visible());
    EXPECT_EQ(900, FForm->pbCountdown->Max());
    FForm->StopCountdown();
}

// The window through the fonts the system really selected for its controls: a
// Wine prefix has neither Segoe UI nor Calibri, so installed faces that fit
// stand in (not the much wider face the system would pick), every step's
// caption fits beside its check mark, the group box's caption sits above the
// first step, and the big button's font is bold at 17 pixels. (Whether the
// controls draw with these fonts is the next test's.)
TEST_F(MainFormTest, EveryCaptionFitsThroughTheFontActuallyDrawn)
{
    struct TDrawn {
        std::wstring Face;
        TEXTMETRICW Metrics{};
        SIZE Extent{};
    };
    auto drawn = [](TControl* control, const std::wstring& text) {
        const HWND window = static_cast<HWND>(control->Handle());
        const HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, font);
        TDrawn result;
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        result.Face = face;
        GetTextMetricsW(dc, &result.Metrics);
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &result.Extent);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return result;
    };
    // As the application object prepares it, the window takes the
    // application's font, Segoe UI at 10 points; the big button keeps its own.
    const std::wstring savedName = Application->DefaultFont().Name();
    const int savedHeight = Application->DefaultFont().Height();
    Application->DefaultFont().SetName(L"Segoe UI");
    Application->DefaultFont().SetSize(10);
    FForm->SetParentFont(true);
    Application->DefaultFont().SetName(savedName);
    Application->DefaultFont().SetHeight(savedHeight);
    const std::wstring face = InstalledFontFace(L"Segoe UI");
    const std::wstring buttonFace = InstalledFontFace(L"Calibri");
    EXPECT_TRUE(buttonFace == L"Calibri" || buttonFace == L"Carlito") << WideToUtf8(buttonFace);

    // The check mark and the gap after it, as the system draws check boxes.
    const int markWidth = GetSystemMetrics(SM_CXMENUCHECK) + 6;
    for (TCheckBox* box : FForm->StepCheckBoxes()) {
        const TDrawn text = drawn(box, box->Caption());
        EXPECT_EQ(WideToUtf8(face), WideToUtf8(text.Face)) << WideToUtf8(box->Caption());
        EXPECT_LE(markWidth + text.Extent.cx, box->ClientWidth())
            << WideToUtf8(box->Caption()) << ": " << text.Extent.cx << " pixels of text";
        EXPECT_LE(text.Extent.cy, box->ClientHeight()) << WideToUtf8(box->Caption());
    }

    const TDrawn caption = drawn(FForm->grpCleanup, FForm->grpCleanup->Caption());
    EXPECT_EQ(WideToUtf8(face), WideToUtf8(caption.Face));
    EXPECT_LE(caption.Extent.cy, FForm->chkKillProc->Top()) << "the caption runs into the first step";
    EXPECT_LE(caption.Extent.cy, FForm->btnKill->Top()) << "the caption runs into \"Kill now\"";

    const TDrawn bold = drawn(FForm->btnClean, L"CLEAN & REINSTALL");
    EXPECT_EQ(WideToUtf8(buttonFace), WideToUtf8(bold.Face));
    EXPECT_GE(bold.Metrics.tmWeight, FW_BOLD);
    EXPECT_EQ(17, bold.Metrics.tmHeight - bold.Metrics.tmInternalLeading);
    EXPECT_LE(bold.Extent.cx, FForm->btnClean->ClientWidth());
}

// Under the dark style the program switches to, the toolkit draws the group
// box's caption and the big button, not the system's theme (which uses a font
// and colours of its own): the caption as the window's font draws it and
// "CLEAN & REINSTALL" as the button's bold 17-pixel font draws it, both in the
// style's text colour.
TEST_F(MainFormTest, UnderTheProgramsStyleTheGroupCaptionAndTheBigButtonShowTheirFonts)
{
    TStyleManager::SetStyle(L"Amakrits");
    const COLORREF ink = ColorToRGB(clWindowText);

    TGroupBox* group = FForm->grpCleanup;
    const TCapture groupShot = CaptureClient(static_cast<HWND>(group->Handle()));
    const RECT captionRows{0, 0, groupShot.Width, TextExtent(group->Font(), group->Caption()).Y};
    EXPECT_EQ(TextMismatches(groupShot, captionRows, static_cast<HFONT>(group->Font().Handle()), group->Caption(), ink,
                             ColorToRGB(group->EffectiveColor())),
              0);

    TButton* button = FForm->btnClean;
    const TCapture buttonShot = CaptureClient(static_cast<HWND>(button->Handle()));
    const COLORREF face = buttonShot.At(3, buttonShot.Height / 2); // beside the caption
    EXPECT_EQ(TextMismatches(buttonShot, RECT{2, 2, buttonShot.Width - 2, buttonShot.Height - 2},
                             static_cast<HFONT>(button->Font().Handle()), button->Caption(), ink, face),
              0);
    TStyleManager::SetStyle(L"Windows");
}
