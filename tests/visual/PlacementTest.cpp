// Keeping forms on the desktop and centring them, on a virtual screen of 1920 x 1080
// whose work area is 1920 x 1040.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/QuillCore.Error.h"
#include "tests/support/GuiTest.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Common.CenterControl.h"

namespace {

class Placement : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
    void TearDown() override { Application->DestroyComponents(); }
    TForm* NewSizedForm(int left, int top, int width, int height, TComponent* owner = Application)
    {
        auto* f = NewForm<TForm>(owner);
        f->SetBounds(left, top, width, height);
        return f;
    }
};

} // namespace

TEST_F(Placement, FormsAreBroughtBackOntoTheDesktop)
{
    ASSERT_EQ(Screen->DesktopWidth(), 1920);
    ASSERT_EQ(Screen->DesktopHeight(), 1080);
    struct Case {
        TRect before, after;
    } cases[] = {
        {{-1500, 100, -1500 + 1200, 100 + 900}, {0, 100, 1200, 1000}}, // left of the desktop: moved, size kept
        {{300, 50, 300 + 2500, 50 + 600}, {0, 50, 1920, 650}},         // too wide: narrowed to 1920 at 0
        {{1800, 900, 1800 + 400, 900 + 300}, {1520, 780, 1920, 1080}}, // hanging over the bottom-right corner
        {{10, -40, 10 + 800, -40 + 2000}, {10, 0, 810, 1080}},          // too high and above the top
        {{100, 100, 500, 400}, {100, 100, 500, 400}},                    // inside: untouched
    };
    for (const Case& c : cases) {
        TForm* f = NewSizedForm(c.before.Left, c.before.Top, c.before.Width(), c.before.Height());
        CorrectFormPositionDesktop(f);
        EXPECT_EQ(f->BoundsRect(), c.after) << "from " << c.before.Left << "," << c.before.Top;
    }
    EXPECT_THROW(CorrectFormPositionDesktop(nullptr), EQuillError);
    try {
        CorrectCtrlPosition(nullptr, 10, 10);
        FAIL();
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"CorrectCtrlPosition: Ctrl parameter cannot be nil");
    }
}

TEST_F(Placement, SecondFormsAreCentredOnTheMainFormsWorkArea)
{
    // The test display leaves a 40-pixel taskbar at the bottom (tools/display.sh).
    const TRect work = Screen->PrimaryMonitor().WorkareaRect;
    ASSERT_EQ(work, (TRect{0, 0, 1920, 1040})) << "run under the test display of tools/test.sh";

    // Without a main form: the primary monitor.
    TForm* lone = NewSizedForm(5, 5, 400, 300, nullptr);
    CenterFormOnMainFormMonitor(lone);
    EXPECT_EQ(lone->Left(), 760);
    EXPECT_EQ(lone->Top(), 370);
    lone->Free();

    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->SetBounds(100, 100, 800, 600);
    mainForm->Show();
    TForm* f = NewSizedForm(0, 0, 400, 300);
    CenterFormOnMainFormMonitor(f);
    EXPECT_EQ(f->Left(), 760);
    EXPECT_EQ(f->Top(), 370);
    // Larger than the area: partly left of and above it, not clamped (odd
    // differences truncate toward zero).
    TForm* big = NewSizedForm(0, 0, 2001, work.Height() + 61);
    CenterFormOnMainFormMonitor(big);
    EXPECT_EQ(big->Left(), -40);
    EXPECT_EQ(big->Top(), work.Top - 30);
    try {
        CenterFormOnMainFormMonitor(nullptr);
        FAIL();
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"CenterFormOnMainFormMonitor: Form parameter cannot be nil");
    }
}

TEST_F(Placement, ChildrenAreCentredInTheParentNeverAtNegativeOffsets)
{
    TForm* f = NewSizedForm(0, 0, 800, 600);
    auto* parent = new TPanel(f);
    parent->SetParent(f);
    parent->SetBounds(0, 0, 300, 200);
    parent->SetBevelOuter(bvNone);
    auto* child = new TPanel(f);
    child->SetParent(parent);
    struct Case {
        int width, height, left, top;
    } cases[] = {{100, 50, 100, 75}, {500, 50, 0, 75}, {101, 300, 99, 0}};
    for (const Case& c : cases) {
        child->SetBounds(7, 7, c.width, c.height);
        CenterChild(child, parent);
        EXPECT_EQ(child->Left(), c.left) << c.width;
        EXPECT_EQ(child->Top(), c.top) << c.height;
    }
    try {
        CenterChild(nullptr, parent);
        FAIL();
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"CenterChild: Ctrl parameter cannot be nil");
    }
    try {
        CenterChild(child, nullptr);
        FAIL();
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"CenterChild: Parent parameter cannot be nil");
    }
}
