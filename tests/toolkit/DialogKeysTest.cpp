// The keyboard in a form of the toolkit, with real key presses typed into the
// virtual display (xdotool): the focus on showing and on activation, Tab and
// Shift+Tab in tab order, the arrow keys within a group, Enter and Esc.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/GuiTest.h"
#include "tests/support/UiDriver.h"
#include "toolkit/Toolkit.h"

namespace {

class TKeysForm : public TForm {
public:
    explicit TKeysForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetName(L"KeysForm");
        SetCaption(L"Keys");
        SetBounds(120, 120, 420, 300);
        edt = Make<TEdit>(L"edt", this, 10, 10);
        grp = Make<TRadioGroup>(L"grp", this, 10, 50);
        grp->SetBounds(10, 50, 180, 110);
        grp->Items().Assign({L"Fast", L"Careful", L"Thorough"});
        grp->SetItemIndex(0);
        chk = Make<TCheckBox>(L"chk", this, 220, 50);
        chk->SetCaption(L"Also this");
        ok = Make<TButton>(L"ok", this, 220, 220);
        ok->SetCaption(L"OK");
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) { ++okClicks; };
        cancel = Make<TButton>(L"cancel", this, 310, 220);
        cancel->SetCaption(L"Cancel");
        cancel->Cancel = true;
        cancel->OnClick = [this](TObject*) { ++cancelClicks; };
        hidden = Make<TButton>(L"hidden", this, 10, 220);
        hidden->SetVisible(false);
        off = Make<TButton>(L"off", this, 100, 220);
        off->SetEnabled(false);
    }
    template <class T>
    T* Make(const wchar_t* name, TWinControl* parent, int left, int top)
    {
        T* c = PlaceControl<T>(this, name, parent);
        c->SetLeft(left);
        c->SetTop(top);
        return c;
    }

    TEdit* edt;
    TRadioGroup* grp;
    TCheckBox* chk;
    TButton *ok, *cancel, *hidden, *off;
    int okClicks = 0, cancelClicks = 0;
};

class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->Initialize();
        form = NewForm<TKeysForm>(Application);
        form->Show();
        window = static_cast<HWND>(form->Handle());
    }
    void TearDown() override
    {
        Application->DestroyComponents();
        PumpFor(50);
    }
    // Presses the keys and handles messages until Done holds.
    bool Keys(const std::string& keys, const std::function<bool()>& done)
    {
        return ui::PressKeys(window, keys) && PumpUntil(done);
    }
    bool FocusAfter(const std::string& keys, TWinControl* expected)
    {
        return Keys(keys, [&] { return expected->Focused(); });
    }
    static std::string Name(HWND focus)
    {
        TControl* c = TControl::FromHandle(focus);
        return c ? std::string(c->Name().begin(), c->Name().end()) : "no control";
    }

    TKeysForm* form = nullptr;
    HWND window = nullptr;
};

} // namespace

TEST_F(DialogKeys, TabGoesRoundTheStopsAndArrowsMoveWithinTheGroup)
{
    EXPECT_TRUE(GetWindowLongW(static_cast<HWND>(form->edt->Handle()), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongW(static_cast<HWND>(form->grp->Buttons(1)->Handle()), GWL_STYLE) & WS_TABSTOP);

    // The first tab stop has the focus once the form is active.
    ASSERT_TRUE(Keys("shift", [&] { return form->edt->Focused(); })) << "focused: " << Name(GetFocus());

    // Tab: the checked radio button stands for its group; hidden and disabled
    // buttons are passed over; the end goes round to the start, Shift+Tab back.
    for (TWinControl* next : std::vector<TWinControl*>{form->grp->Buttons(0), form->chk, form->ok, form->cancel, form->edt})
        ASSERT_TRUE(FocusAfter("Tab", next)) << "expected " << Name(static_cast<HWND>(next->Handle())) << ", focused "
                                             << Name(GetFocus());
    ASSERT_TRUE(FocusAfter("shift+Tab", form->cancel));

    // The tab order can be set: Cancel before OK.
    form->cancel->SetTabOrder(form->ok->TabOrder());
    for (TWinControl* next : std::vector<TWinControl*>{form->ok, form->edt})
        ASSERT_TRUE(FocusAfter("Tab", next)) << "focused " << Name(GetFocus());
    ASSERT_TRUE(FocusAfter("shift+Tab", form->ok)) << "focused " << Name(GetFocus());
    ASSERT_TRUE(FocusAfter("shift+Tab", form->cancel)) << "focused " << Name(GetFocus());

    // Down in the radio group moves to the next button and checks it, round at the end.
    ASSERT_TRUE(FocusAfter("shift+Tab shift+Tab", form->grp->Buttons(0)));
    ASSERT_TRUE(FocusAfter("Down", form->grp->Buttons(1)));
    EXPECT_TRUE(form->grp->Buttons(1)->Checked());
    EXPECT_FALSE(form->grp->Buttons(0)->Checked());
    ASSERT_TRUE(FocusAfter("Down Down", form->grp->Buttons(0)));
    EXPECT_TRUE(form->grp->Buttons(0)->Checked());
    // Tab now leaves the group from the button that is checked.
    ASSERT_TRUE(FocusAfter("Tab", form->chk));
}

TEST_F(DialogKeys, EnterPressesTheDefaultOrFocusedButtonAndEscTheCancelButton)
{
    ASSERT_TRUE(Keys("shift", [&] { return form->edt->Focused(); }));
    ASSERT_TRUE(Keys("Return", [&] { return form->okClicks == 1; }));
    EXPECT_TRUE(form->edt->Focused()) << "the default button took the focus";
    ASSERT_TRUE(Keys("Escape", [&] { return form->cancelClicks == 1; }));

    // On a focused button Enter and Space press that button, not the default one.
    form->cancel->SetFocus();
    ASSERT_TRUE(Keys("Return", [&] { return form->cancelClicks == 2; }));
    ASSERT_TRUE(Keys("space", [&] { return form->cancelClicks == 3; }));
    EXPECT_EQ(1, form->okClicks);

    // Space ticks the focused check box; Enter presses the default button then.
    form->chk->SetFocus();
    ASSERT_TRUE(Keys("space", [&] { return form->chk->Checked(); }));
    ASSERT_TRUE(Keys("Return", [&] { return form->okClicks == 2; }));
    EXPECT_TRUE(form->chk->Checked());
}

TEST_F(DialogKeys, AFormGetsItsFocusedControlBackWhenActivatedAgain)
{
    ASSERT_TRUE(Keys("shift", [&] { return form->edt->Focused(); }));
    ASSERT_TRUE(FocusAfter("Tab Tab", form->chk));
    EXPECT_EQ(form->chk, form->ActiveControl());

    auto* other = NewForm<TKeysForm>(Application);
    other->SetLeft(560);
    other->Show();
    const HWND otherWindow = static_cast<HWND>(other->Handle());
    ASSERT_TRUE(ui::PressKeys(otherWindow, "shift"));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == otherWindow && other->edt->Focused(); }));

    // A click on a bare spot of the first form brings it back with its focused control.
    POINT bare{300, 150};
    ClientToScreen(window, &bare);
    ASSERT_TRUE(ui::ClickAt(bare.x, bare.y));
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == window && form->chk->Focused(); }))
        << "active " << GetActiveWindow() << " (the form " << window << "), focused: " << Name(GetFocus());
}
