// Push buttons and group boxes under a custom style, as they really appear:
// their pixels read back from the screen under Wine, whose theme would draw
// them in a font and colours of its own, compared with text drawn in memory in
// the font the control asks for.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/Capture.h"
#include "tests/support/GuiTest.h"
#include "toolkit/Toolkit.h"

namespace {

HWND W(THandle h) { return static_cast<HWND>(h); }
HFONT FontOf(const TControl* Control) { return static_cast<HFONT>(Control->Font().Handle()); }
int WidthOf(const RECT& r) { return r.right - r.left; }
int HeightOf(const RECT& r) { return r.bottom - r.top; }

SIZE TextSize(HFONT Font, const std::wstring& Text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font);
    SIZE size{};
    GetTextExtentPoint32W(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

// A window of the main window's kind: a group box with a caption in the form's
// font, and the big bold button; the dark style is switched on once it shows,
// as the program does.
class StyledDrawing : public FormTest {
protected:
    void SetUp() override
    {
        SetCursorPos(0, 0); // the mouse pointer away from the buttons
        MakeForm(L"StyledForm", 60, 60, 520, 330);
        form->Font().SetName(L"Calibri");
        form->Font().SetHeight(-20);
        grp = PlaceControl<TGroupBox>(form, L"grp", form);
        grp->SetCaption(L" Cleanup Steps ");
        grp->SetBounds(8, 8, 300, 150);
        auto* step = PlaceControl<TCheckBox>(form, L"chk", grp);
        step->SetCaption(L"A step");
        step->SetAlign(alTop);
        btn = PlaceControl<TButton>(form, L"btn", form);
        btn->SetCaption(L"CLEAN && REINSTALL");
        btn->Font().SetName(L"Calibri");
        btn->Font().SetHeight(-17);
        btn->Font().SetStyle({fsBold});
        btn->SetBounds(8, 170, 300, 42);
        other = PlaceControl<TButton>(form, L"other", form);
        other->SetCaption(L"Other");
        other->SetBounds(330, 170, 90, 30);
        form->Show();
        TStyleManager::SetStyle(L"Amakrits");
        PumpFor(50);
    }
    void TearDown() override
    {
        TStyleManager::SetStyle(L"Windows");
        FormTest::TearDown();
    }

    COLORREF Face(const TCapture& Shot) const { return Shot.At(3, Shot.Height / 2); } // beside the caption
    RECT Inside(const TCapture& Shot) const { return RECT{2, 2, Shot.Width - 2, Shot.Height - 2}; }

    TGroupBox* grp = nullptr;
    TButton* btn = nullptr;
    TButton* other = nullptr;
};

} // namespace

// The caption is in the form's font (20 pixels, not a theme's small one) and the
// style's text colour, and the frame's top line stops before it and goes on after it.
TEST_F(StyledDrawing, GroupBoxCaptionIsInTheFormsFontAndColourWithTheFrameBrokenBehindIt)
{
    const COLORREF paper = ColorToRGB(clBtnFace), ink = ColorToRGB(clWindowText);
    const HFONT font = FontOf(grp);
    const std::wstring caption = grp->Caption();
    const SIZE size = TextSize(font, caption);
    const TTextReference expected = ReferenceText(font, caption, ink, paper);

    const TCapture shot = CaptureClient(W(grp->Handle()));
    const RECT drawn = InkBox(shot, RECT{0, 0, shot.Width, size.cy}, ink, paper);
    EXPECT_EQ(InkMismatches(shot, drawn, expected.Picture, expected.Ink, ink, paper), 0)
        << "caption not drawn as the form's font draws it";
    EXPECT_GT(CountNear(shot, drawn, ink, 24), 20) << "caption not in the style's text colour";

    // Where the caption's text starts and ends, blanks included.
    const int left = drawn.left - expected.Ink.left, right = left + size.cx;
    ASSERT_GT(left, 2);
    ASSERT_LT(right, shot.Width - 4);
    const int line = size.cy / 2; // the frame's top runs through the caption's middle
    const COLORREF frame = shot.At(shot.Width - 10, line);
    EXPECT_NE(frame, paper) << "no frame line beside the caption";
    EXPECT_EQ(shot.At(1, line), frame) << "no frame line before the caption";
    EXPECT_EQ(shot.At(0, shot.Height / 2), frame) << "no left edge";
    EXPECT_EQ(shot.At(shot.Width / 2, shot.Height - 1), frame) << "no bottom edge";
    for (int x = right + 3; x < shot.Width - 1; ++x) EXPECT_EQ(shot.At(x, line), frame) << "gap in the frame at " << x;
    for (int x = left; x < drawn.left; ++x) EXPECT_EQ(shot.At(x, line), paper) << "frame line behind the caption at " << x;
    for (int x = drawn.right; x < right; ++x) EXPECT_EQ(shot.At(x, line), paper) << "frame line behind the caption at " << x;

    // Disabled, the caption turns to the style's grey, in the same font.
    grp->SetEnabled(false);
    const TCapture off = CaptureClient(W(grp->Handle()));
    EXPECT_EQ(TextMismatches(off, RECT{left, 0, right, size.cy}, font, caption, ColorToRGB(clGrayText), paper), 0)
        << "disabled caption not in the style's grey";

    // A new caption (another language) is drawn the same way.
    grp->SetEnabled(true);
    grp->SetCaption(L" Schritte ");
    const TCapture renamed = CaptureClient(W(grp->Handle()));
    EXPECT_EQ(TextMismatches(renamed, RECT{0, 0, renamed.Width, size.cy}, font, grp->Caption(), ink, paper), 0);
}

// The big button's caption is drawn in its own font, bold at 17 pixels: the
// same pixels as that text drawn in memory, not those of the regular weight.
TEST_F(StyledDrawing, ButtonCaptionIsDrawnInTheButtonsBoldFont)
{
    const TCapture shot = CaptureClient(W(btn->Handle()));
    const COLORREF paper = Face(shot), ink = ColorToRGB(btn->Font().Color());
    const std::wstring shown = btn->Caption(); // drawn as "CLEAN & REINSTALL"
    const TTextReference bold = ReferenceText(FontOf(btn), shown, ink, paper);
    TFont regularFont;
    regularFont.Assign(btn->Font());
    regularFont.SetStyle({});
    const TTextReference regular = ReferenceText(static_cast<HFONT>(regularFont.Handle()), shown, ink, paper);
    ASSERT_GT(InkMismatches(bold.Picture, bold.Ink, regular.Picture, regular.Ink, ink, paper), 100)
        << "bold and regular cannot be told apart";

    const RECT drawn = InkBox(shot, Inside(shot), ink, paper);
    EXPECT_EQ(InkMismatches(shot, drawn, bold.Picture, bold.Ink, ink, paper), 0)
        << "caption not drawn in the button's bold font; drawn " << WidthOf(drawn) << " x " << HeightOf(drawn)
        << ", bold text " << WidthOf(bold.Ink) << " x " << HeightOf(bold.Ink) << " (extent "
        << TextSize(FontOf(btn), L"CLEAN & REINSTALL").cx << ")";
    EXPECT_NEAR((drawn.left + drawn.right) / 2, shot.Width / 2, 2) << "caption not centred";
    EXPECT_NEAR((drawn.top + drawn.bottom) / 2, shot.Height / 2, 2) << "caption not centred";
    EXPECT_GT(CountNear(shot, drawn, ink, 24), 20) << "caption not in the button's text colour";

    btn->SetCaption(L"BEREINIGEN && NEU INSTALLIEREN"); // another language
    const TCapture renamed = CaptureClient(W(btn->Handle()));
    EXPECT_EQ(TextMismatches(renamed, Inside(renamed), FontOf(btn), btn->Caption(), ink, Face(renamed)), 0);
}

// Pressed, hot, focused and disabled each look different, and the caption keeps
// its font through all of them.
TEST_F(StyledDrawing, ButtonShowsPressedHotFocusedAndDisabled)
{
    const HWND h = W(btn->Handle());
    const TCapture normal = CaptureClient(h);
    const COLORREF ink = ColorToRGB(btn->Font().Color());
    // The caption as the button's bold font draws it, in TextColor on the face of the moment.
    auto sameCaption = [&](const TCapture& shot, COLORREF textColor) {
        return TextMismatches(shot, Inside(shot), FontOf(btn), btn->Caption(), textColor, Face(shot)) == 0;
    };
    EXPECT_TRUE(sameCaption(normal, ink));

    SendMessageW(h, BM_SETSTATE, TRUE, 0);
    const TCapture pressed = CaptureClient(h);
    EXPECT_NE(Face(pressed), Face(normal)) << "a pressed button looks like a released one";
    EXPECT_TRUE(sameCaption(pressed, ink));
    SendMessageW(h, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(Face(CaptureClient(h)), Face(normal));

    // The mouse pointer over the button makes it hot; leaving it, plain again.
    POINT centre{normal.Width / 2, normal.Height / 2};
    ClientToScreen(h, &centre);
    SetCursorPos(centre.x, centre.y);
    EXPECT_TRUE(PumpUntil([&] { return Face(CaptureClient(h)) != Face(normal); }, 3000)) << "not hot under the mouse";
    EXPECT_TRUE(sameCaption(CaptureClient(h), ink));
    SetCursorPos(5, 5);
    EXPECT_TRUE(PumpUntil([&] { return Face(CaptureClient(h)) == Face(normal); }, 3000)) << "still hot after the mouse left";

    // With the keyboard in use, the focused button shows a focus frame inside its border.
    SendMessageW(W(form->Handle()), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    other->SetFocus();
    const TCapture unfocused = CaptureClient(h);
    btn->SetFocus();
    const TCapture focused = CaptureClient(h);
    int changed = 0;
    for (int y = 0; y < focused.Height; ++y)
        for (int x = 0; x < focused.Width; ++x)
            if (focused.At(x, y) != unfocused.At(x, y)) ++changed;
    EXPECT_GT(changed, focused.Width) << "focus not shown";

    btn->SetEnabled(false);
    const TCapture off = CaptureClient(h);
    EXPECT_EQ(CountNear(off, Inside(off), ink, 40), 0) << "a disabled caption in the enabled colour";
    EXPECT_TRUE(sameCaption(off, ColorToRGB(clGrayText))) << "the disabled caption is not in the grey of the style";
}

// The drawn button is still the system's BUTTON: its caption, its enabled
// state, BM_CLICK, mouse clicks (a double click counts twice, as on the
// system's push button), Space, and Enter on the default button.
TEST_F(StyledDrawing, DrawnButtonClicksAsTheSystemsButtonDoes)
{
    const HWND h = W(btn->Handle());
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    EXPECT_STREQ(cls, L"Button");
    EXPECT_EQ(WindowText(h), L"CLEAN && REINSTALL");
    int clicks = 0;
    btn->OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, btn);
        ++clicks;
    };

    SendMessageW(h, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    const LPARAM at = MAKELPARAM(20, 20);
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(clicks, 2);
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(clicks, 4);

    btn->SetFocus();
    SendMessageW(h, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(h, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(clicks, 5);
    btn->SetDefault(true);
    EXPECT_TRUE(SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    PostMessageW(h, WM_KEYDOWN, VK_RETURN, 0); // through the message loop's dialog keys
    EXPECT_TRUE(PumpUntil([&] { return clicks == 6; }, 3000)) << "Enter did not press the default button";

    btn->SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(h));
    btn->SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(h));
}

// The style decides who draws: the system under "Windows" (its default
// button too), the toolkit under a custom style, switched while the window shows.
TEST_F(StyledDrawing, TheStyleDecidesWhoDrawsTheButton)
{
    const HWND h = W(btn->Handle());
    auto type = [&] { return GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK; };
    EXPECT_EQ(type(), BS_OWNERDRAW);
    btn->SetDefault(true);
    EXPECT_EQ(type(), BS_OWNERDRAW);
    TStyleManager::SetStyle(L"Windows");
    EXPECT_EQ(type(), BS_DEFPUSHBUTTON);
    btn->SetDefault(false);
    EXPECT_EQ(type(), BS_PUSHBUTTON);
    TStyleManager::SetStyle(L"Amakrits");
    EXPECT_EQ(type(), BS_OWNERDRAW);
}


