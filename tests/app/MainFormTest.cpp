// The cleanup window in process: what cannot be reached from outside before a
// run exists (the busy state and the close rules while busy) and the log pane's
// line handling.
#include <gtest/gtest.h>

#include <cwchar>

#include "app/FormMain.h"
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
