// Message boxes, really shown: a helper thread reads and dismisses them.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/GuiTest.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Common.Dialogs.h"

namespace {
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->Initialize();
        Application->SetTitle(L"Unsnarler");
    }
    void TearDown() override { Application->DestroyComponents(); }
};
} // namespace

TEST_F(Dialogs, BoxesCarryTheApplicationTitleAndTurnCRLFIntoLineBreaks)
{
    struct Case {
        std::function<void()> show;
        std::wstring title, text;
    } cases[] = {
        {[] { MessageWarning(L"Disk full CRLF Retry later"); }, L"Unsnarler - Warning", L"Disk full\r\nRetry later"},
        {[] { MessageError(L"Broken"); }, L"Unsnarler - Error", L"Broken"},
        {[] { MessageError(L"Broken", L"Oops"); }, L"Unsnarler - Oops", L"Broken"},
        {[] { MessageGeneric(L"Plain", L"", -1); }, L"Unsnarler", L"Plain"},
    };
    for (const Case& c : cases) {
        TDialogWatcher watcher;
        c.show();
        watcher.Wait();
        ASSERT_TRUE(watcher.Seen) << c.title;
        EXPECT_EQ(watcher.Title, c.title);
        EXPECT_EQ(watcher.Text, c.text);
    }
}

TEST_F(Dialogs, GenericReturnsTheButtonAndOwnsTheBoxByTheMainWindow)
{
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->Show();
    HWND owner = nullptr;
    std::thread probe([&] {
        for (int i = 0; i < 250 && !owner; ++i) {
            HWND dlg = FindWindowW(L"#32770", L"Unsnarler - Question");
            if (dlg) {
                owner = GetWindow(dlg, GW_OWNER);
                PostMessageW(dlg, WM_COMMAND, IDNO, 0);
            }
            Sleep(20);
        }
    });
    int result = MessageGeneric(L"Go on?", L"Question", MB_YESNO | MB_ICONQUESTION);
    probe.join();
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(owner, static_cast<HWND>(mainForm->Handle()));
}

TEST_F(Dialogs, AnEmptyTextShowsNothing)
{
    TDialogWatcher watcher(700);
    EXPECT_EQ(MessageGeneric(L"", L"Caption", MB_OK), 0);
    MessageError(L"");
    MessageWarning(L"", L"Caption");
    watcher.Wait();
    EXPECT_FALSE(watcher.Seen);
}
