// The texts each class publishes for translation, the edit box's cue banner and
// the items a form adds to its system menu.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "tests/support/GuiTest.h"
#include "tests/support/TempFolder.h"
#include "toolkit/Toolkit.h"

namespace {

class Published : public FormTest {
protected:
    void SetUp() override
    {
        MakeForm(L"PublishedForm", 50, 50, 400, 300);
    }
};

} // namespace

TEST_F(Published, EachClassPublishesItsOwnTexts)
{
    auto* frame = new TFrame(form);
    struct Case {
        TComponent* component;
        bool caption, hint, textHint;
    };
    const Case cases[] = {
        {form, true, true, false},
        {frame, false, true, false},
        {new TButton(form), true, true, false},
        {new TCheckBox(form), true, true, false},
        {new TRadioButton(form), true, true, false},
        {new TLabel(form), true, true, false},
        {new TGroupBox(form), true, true, false},
        {new TRadioGroup(form), true, true, false},
        {new TPanel(form), true, true, false},
        {new TEdit(form), false, true, true},
        {new TLabeledEdit(form), false, true, true},
        {new TNumberBox(form), false, true, true},
        {new TMemo(form), false, true, false},
        {new TSpinEdit(form), false, true, false},
        {new TComboBox(form), false, true, false},
        {new TListBox(form), false, true, false},
        {new TProgressBar(form), false, true, false},
        {new TStatusBar(form), false, true, false},
        {new TImage(form), false, true, false},
        {new TMenuItem(form), true, true, false},
        {new TAction(form), true, true, false},
        {new TTimer(form), false, false, false},
        {new TPopupMenu(form), false, false, false},
        {new TActionList(form), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component->ClassName());
        EXPECT_EQ(PublishesText(c.component, tpCaption), c.caption);
        EXPECT_EQ(PublishesText(c.component, tpHint), c.hint);
        EXPECT_EQ(PublishesText(c.component, tpTextHint), c.textHint);
        // What is published is set and read back; what is not stays empty.
        for (TTextProperty property : {tpCaption, tpHint, tpTextHint}) {
            SetPublishedText(c.component, property, TextPropertyName(property));
            EXPECT_EQ(GetPublishedText(c.component, property),
                      PublishesText(c.component, property) ? TextPropertyName(property) : L"");
        }
    }
}

// Cue banners belong to the common controls of version 6, which the program's
// manifest asks for; this test program has no manifest, so it activates them.
TEST_F(Published, TextHintIsTheEditsCueBanner)
{
    testsupport::TempFolder temp;
    const std::wstring manifest = temp / L"v6.manifest";
    testsupport::WriteBytes(manifest,
                            "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\"><dependency>"
                            "<dependentAssembly><assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" "
                            "version=\"6.0.0.0\" processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" "
                            "language=\"*\"/></dependentAssembly></dependency></assembly>");
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.lpSource = manifest.c_str();
    HANDLE activation = CreateActCtxW(&context);
    ASSERT_NE(activation, INVALID_HANDLE_VALUE);
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(activation, &cookie));

    auto* edit = PlaceControl<TEdit>(form, L"edt", form);
    edit->SetTextHint(L"Type a path");
    form->Show(); // the edit's window is made under version 6
    DeactivateActCtx(0, cookie);
    ReleaseActCtx(activation);
    wchar_t banner[64] = {};
    ASSERT_TRUE(SendMessageW(static_cast<HWND>(edit->Handle()), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(banner), 64));
    EXPECT_STREQ(banner, L"Type a path");
    edit->SetTextHint(L"Other");
    SendMessageW(static_cast<HWND>(edit->Handle()), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(banner), 64);
    EXPECT_STREQ(banner, L"Other");
}

TEST_F(Published, SystemMenuItemsAreAddedReadAgainAndClicked)
{
    auto* menu = new TPopupMenu(form);
    auto* sub = new TMenuItem(form);
    sub->Caption = L"Sub";
    menu->Items()->Add(sub);
    auto* leaf = new TMenuItem(form);
    leaf->Caption = L"Leaf";
    sub->Add(leaf);
    int clicks = 0, popups = 0;
    leaf->OnClick = [&](TObject*) { ++clicks; };
    menu->OnPopup = [&](TObject*) { ++popups; };
    form->SetSystemMenu(menu);
    form->Show();

    HWND window = static_cast<HWND>(form->Handle());
    HMENU system = GetSystemMenu(window, FALSE);
    const int standard = GetMenuItemCount(system) - 2; // our separator and "Sub"
    leaf->Caption = L"Leaf again";
    SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
    EXPECT_EQ(popups, 1);
    ASSERT_EQ(GetMenuItemCount(system), standard + 2);
    HMENU popup = GetSubMenu(system, standard + 1);
    ASSERT_NE(popup, nullptr);
    wchar_t text[64] = {};
    GetMenuStringW(popup, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Leaf again");
    const UINT id = GetMenuItemID(popup, 0);
    EXPECT_EQ(id & 0xF, 0u); // the low bits belong to the system
    SendMessageW(window, WM_SYSCOMMAND, id, 0);
    EXPECT_EQ(clicks, 1);

    // Gone with its menu: the system menu is as it was, and the id does nothing.
    menu->Free();
    EXPECT_EQ(form->SystemMenu(), nullptr);
    EXPECT_EQ(GetMenuItemCount(system), standard);
    SendMessageW(window, WM_SYSCOMMAND, id, 0);
    EXPECT_EQ(clicks, 1);
}
