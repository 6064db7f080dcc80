// In-process tests of the widget toolkit, under Wine on a virtual display.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/QuillCore.Error.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ImportHook.h"
#include "toolkit/Toolkit.h"

namespace {

class Toolkit : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
    void TearDown() override
    {
        Application->DestroyComponents();
        PumpFor(50);
        // A test that ended the program must not end the next one's modal loops.
        Application->ResetTerminated();
    }
};

// A form with the kinds of controls a window of ours places.
class TSampleForm : public TForm {
public:
    explicit TSampleForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetName(L"SampleForm");
        SetCaption(L"Sample");
        SetBounds(100, 100, 500, 400);
        grp = Make<TGroupBox>(L"grp", this);
        grp->SetCaption(L" Steps ");
        grp->SetAlign(alLeft);
        grp->SetWidth(200);
        chkA = Make<TCheckBox>(L"chkA", grp);
        chkA->SetCaption(L"First step");
        chkA->SetAlign(alTop);
        chkA->SetHint(L"Does the first thing");
        chkB = Make<TCheckBox>(L"chkB", grp);
        chkB->SetCaption(L"Second step");
        chkB->SetAlign(alTop);
        chkB->SetTop(50);
        edt = Make<TEdit>(L"edt", this);
        edt->SetText(L"typed");
        btn = Make<TButton>(L"btn", this);
        btn->SetCaption(L"Go");
        btn->SetLeft(300);
        mmo = Make<TMemo>(L"mmo", this);
        mmo->SetAlign(alBottom);
        mmo->SetHeight(80);
        mmo->SetReadOnly(true);
        mmo->SetScrollBars(ssVertical);
        pb = Make<TProgressBar>(L"pb", this);
        pb->SetAlign(alBottom);
        pb->SetHeight(3);
        pb->SetTop(1000); // below the memo
        stat = Make<TStatusBar>(L"stat", this);
        stat->SetSimplePanel(true);
        stat->SetSimpleText(L"Ready");
        stat->SetTop(2000); // the bottom-most
        lbl = Make<TLabel>(L"lbl", this);
        lbl->SetCaption(L"SC2 path:");
        lbl->SetLeft(300);
        lbl->SetTop(60);
        img = Make<TImage>(L"img", this);
        img->SetAlign(alClient);
        tmr = new TTimer(this);
        tmr->SetName(L"tmr");
        tmr->SetEnabled(false);
        menu = new TPopupMenu(this);
        menu->SetName(L"menu");
        mnuCopy = new TMenuItem(this);
        mnuCopy->SetName(L"mnuCopy");
        mnuCopy->Caption = L"Copy line";
        menu->Items()->Add(mnuCopy);
        mmo->SetPopupMenu(menu);
        SetShowHint(true);
    }

    template <class T>
    T* Make(const wchar_t* name, TWinControl* parent)
    {
        return PlaceControl<T>(this, name, parent);
    }

    TGroupBox* grp;
    TCheckBox *chkA, *chkB;
    TEdit* edt;
    TButton* btn;
    TMemo* mmo;
    TProgressBar* pb;
    TStatusBar* stat;
    TLabel* lbl;
    TImage* img;
    TTimer* tmr;
    TPopupMenu* menu;
    TMenuItem* mnuCopy;
};

HWND W(THandle h) { return static_cast<HWND>(h); }

} // namespace

TEST_F(Toolkit, OwnerFreesOwnedComponentsInCreationOrderAndFreedOnesLeaveTheList)
{
    int before = TComponent::LiveCount();
    auto* owner = new TComponent(nullptr);
    auto* a = new TComponent(owner);
    a->SetName(L"a");
    auto* b = new TComponent(owner);
    b->SetName(L"b");
    auto* c = new TComponent(owner);
    c->SetName(L"c");
    ASSERT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(2), c);
    EXPECT_EQ(owner->FindComponent(L"B"), b);
    EXPECT_THROW(c->SetName(L"a"), EQuillError);
    b->Free();
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(1), c);
    EXPECT_THROW(owner->Components(2), ERangeError);
    owner->Free();
    EXPECT_EQ(TComponent::LiveCount(), before);
}

// What a form makes while it is built is loading with it, down to the parts a
// compound control makes, until the form has loaded; what comes later never is.
TEST_F(Toolkit, ComponentsMadeWhileTheirFormIsBuiltLoadWithIt)
{
    struct TLoadingForm : TForm {
        explicit TLoadingForm(TComponent* AOwner) : TForm(AOwner)
        {
            outer = new TPanel(this);
            inner = new TComponent(outer);
            loadingWhileBuilt = outer->IsLoading() && inner->IsLoading();
        }
        TPanel* outer;
        TComponent* inner;
        bool loadingWhileBuilt = false;
    };
    auto* f = NewForm<TLoadingForm>(Application);
    EXPECT_TRUE(f->loadingWhileBuilt);
    EXPECT_FALSE(f->IsLoading());
    EXPECT_FALSE(f->outer->IsLoading());
    EXPECT_FALSE(f->inner->IsLoading());
    auto* later = new TPanel(f);
    EXPECT_FALSE(later->IsLoading());
    EXPECT_FALSE((new TComponent(later))->IsLoading());
}

// The clipboard's text both ways; when the system cannot lock a memory block,
// writing fails with a reason and leaves the clipboard as it was, and reading
// gives nothing.
static LPVOID WINAPI LockNothing(HGLOBAL) { return nullptr; }

TEST_F(Toolkit, ClipboardTextBothWaysAndAFailedLockChangesNothing)
{
    Clipboard().SetAsText(L"first\r\nline");
    EXPECT_EQ(Clipboard().AsText(), L"first\r\nline");
    {
        testsupport::TImportHook noLock("GlobalLock", reinterpret_cast<void*>(&LockNothing));
        EXPECT_THROW(Clipboard().SetAsText(L"second"), EQuillError);
        EXPECT_EQ(Clipboard().AsText(), L"");
    }
    EXPECT_EQ(Clipboard().AsText(), L"first\r\nline");
}

TEST_F(Toolkit, FormIsBuiltWithoutWindowsAndAlignsItsControls)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    EXPECT_EQ(Application->MainForm(), f);
    EXPECT_FALSE(f->HandleAllocated());
    EXPECT_FALSE(f->chkA->HandleAllocated());
    EXPECT_FALSE(f->IsLoading()); // Loaded ran
    int cw = f->ClientWidth(), ch = f->ClientHeight();
    EXPECT_LT(cw, 500);
    EXPECT_GT(cw, 450);
    // Bottom edge: status bar lowest, then the progress bar, then the memo.
    EXPECT_EQ(f->stat->Top() + f->stat->Height(), ch);
    EXPECT_EQ(f->pb->Top() + f->pb->Height(), f->stat->Top());
    EXPECT_EQ(f->mmo->Top() + f->mmo->Height(), f->pb->Top());
    EXPECT_EQ(f->mmo->Width(), cw);
    // Left edge: the group box over the rest of the height; the image fills what is left.
    EXPECT_EQ(f->grp->Left(), 0);
    EXPECT_EQ(f->grp->Height(), f->mmo->Top());
    EXPECT_EQ(f->img->Left(), 200);
    EXPECT_EQ(f->img->Width(), cw - 200);
    // Inside the group box: top-aligned in the order of their position.
    EXPECT_LT(f->chkA->Top(), f->chkB->Top());
    EXPECT_EQ(f->chkB->Top(), f->chkA->Top() + f->chkA->Height());

    // Margins and hiding.
    f->chkA->SetAlignWithMargins(true);
    f->chkA->Margins().SetBounds(5, 4, 6, 7);
    TRect area = f->grp->AlignArea();
    EXPECT_EQ(f->chkA->Left(), area.Left + 5);
    EXPECT_EQ(f->chkA->Top(), area.Top + 4);
    EXPECT_EQ(f->chkA->Width(), area.Width() - 11);
    EXPECT_EQ(f->chkB->Top(), area.Top + 4 + f->chkA->Height() + 7);
    f->pb->Hide();
    EXPECT_EQ(f->mmo->Top() + f->mmo->Height(), f->stat->Top());

    // The window, once made, has the same client size and bounds.
    f->Show();
    ASSERT_TRUE(f->HandleAllocated());
    RECT rc{};
    GetClientRect(W(f->Handle()), &rc);
    EXPECT_EQ(rc.right, cw);
    EXPECT_EQ(rc.bottom, ch);
    RECT wr{};
    GetWindowRect(W(f->chkB->Handle()), &wr);
    MapWindowPoints(HWND_DESKTOP, W(f->grp->Handle()), reinterpret_cast<POINT*>(&wr), 2);
    EXPECT_EQ(wr.top, f->chkB->Top());
    EXPECT_EQ(wr.left, f->chkB->Left());
}

TEST_F(Toolkit, PropertiesReachTheWindowsAndComeBack)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    f->chkA->AllowGrayed = true;
    f->chkA->SetState(cbGrayed);
    f->chkB->SetChecked(true);
    f->btn->SetEnabled(false);
    f->Show();
    EXPECT_EQ(WindowText(W(f->Handle())), L"Sample");
    EXPECT_EQ(WindowText(W(f->grp->Handle())), L" Steps ");
    EXPECT_EQ(SendMessageW(W(f->chkA->Handle()), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(SendMessageW(W(f->chkB->Handle()), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(W(f->btn->Handle())));
    EXPECT_EQ(WindowText(W(f->edt->Handle())), L"typed");
    EXPECT_TRUE(SendMessageW(W(f->stat->Handle()), SB_ISSIMPLE, 0, 0));
    wchar_t status[64] = {};
    SendMessageW(W(f->stat->Handle()), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status)); // the simple text in simple mode
    EXPECT_STREQ(status, L"Ready");

    // Changes made after the windows exist go straight to them.
    f->SetCaption(L"Renamed");
    EXPECT_EQ(WindowText(W(f->Handle())), L"Renamed");
    f->stat->SetSimpleText(L"Working...");
    SendMessageW(W(f->stat->Handle()), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status)); // the simple text in simple mode
    EXPECT_STREQ(status, L"Working...");
    f->pb->SetRange(0, 900);
    f->pb->SetPosition(450);
    EXPECT_EQ(SendMessageW(W(f->pb->Handle()), PBM_GETPOS, 0, 0), 450);
    f->pb->SetPosition(5000);
    EXPECT_EQ(f->pb->Position(), 900);
    // What the user types is the control's text.
    SetWindowTextW(W(f->edt->Handle()), L"C:\\Games\\SC2");
    EXPECT_EQ(f->edt->Text(), L"C:\\Games\\SC2");
}

TEST_F(Toolkit, ClicksReachTheHandlersAndCheckBoxesCycleTheirStates)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    int clicks = 0;
    f->btn->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, f->btn);
        ++clicks;
    };
    SendMessageW(W(f->btn->Handle()), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);

    std::vector<TCheckBoxState> seen;
    f->chkA->OnClick = [&](TObject*) { seen.push_back(f->chkA->State()); };
    for (int i = 0; i < 2; ++i) SendMessageW(W(f->chkA->Handle()), BM_CLICK, 0, 0);
    f->chkA->AllowGrayed = true;
    for (int i = 0; i < 3; ++i) SendMessageW(W(f->chkA->Handle()), BM_CLICK, 0, 0);
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbGrayed, cbChecked, cbUnchecked}));
    EXPECT_EQ(SendMessageW(W(f->chkA->Handle()), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Toolkit, MemoLinesAppendAndScroll)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    f->mmo->Lines().Add(L"before the window");
    f->Show();
    f->mmo->Lines().Add(L"");
    f->mmo->Lines().Add(L"two\nlines");
    EXPECT_EQ(f->mmo->Lines().Count(), 4);
    EXPECT_EQ(f->mmo->Lines()[0], L"before the window");
    EXPECT_EQ(f->mmo->Lines()[1], L"");
    EXPECT_EQ(f->mmo->Lines()[3], L"lines");
    EXPECT_EQ(WindowText(W(f->mmo->Handle())), L"before the window\r\n\r\ntwo\r\nlines\r\n");
    for (int i = 0; i < 50; ++i) f->mmo->Lines().Add(L"line " + std::to_wstring(i));
    f->mmo->ScrollToEnd();
    EXPECT_GT(SendMessageW(W(f->mmo->Handle()), EM_GETFIRSTVISIBLELINE, 0, 0), 10);
    f->mmo->Lines().Clear();
    EXPECT_EQ(f->mmo->Lines().Count(), 0);
}

// Every added line comes back, empty ones wherever they stand, whether the memo
// has its window while the lines are added or gets it afterwards.
TEST_F(Toolkit, MemoKeepsEveryAddedLine)
{
    struct Case {
        const char* name;
        std::wstring initialText;
        std::vector<std::wstring> added;
        std::vector<std::wstring> lines;
        std::wstring text;
    };
    // Past the edit control's own text limit of 32 767 characters, in one call.
    std::wstring manyLines, manyLinesShown;
    std::vector<std::wstring> manyLinesAndLast;
    for (int i = 0; i < 400; ++i) {
        manyLinesAndLast.push_back(std::to_wstring(i) + std::wstring(96, L'.'));
        manyLines += (i ? L"\n" : L"") + manyLinesAndLast.back();
        manyLinesShown += manyLinesAndLast.back() + L"\r\n";
    }
    manyLinesAndLast.push_back(L"last");
    const Case cases[] = {
        {"one empty line", L"", {L""}, {L""}, L"\r\n"},
        {"empty first line", L"", {L"", L"a"}, {L"", L"a"}, L"\r\na\r\n"},
        {"only empty lines", L"", {L"", L"", L""}, {L"", L"", L""}, L"\r\n\r\n\r\n"},
        {"empty lines in the middle and at the end", L"", {L"a", L"", L"b", L""}, {L"a", L"", L"b", L""},
         L"a\r\n\r\nb\r\n\r\n"},
        {"breaks inside the added text", L"", {L"a\nb", L"\r\nc"}, {L"a", L"b", L"", L"c"}, L"a\r\nb\r\n\r\nc\r\n"},
        {"after a set text without a final break", L"typed", {L"", L"z"}, {L"typed", L"", L"z"},
         L"typed\r\n\r\nz\r\n"},
        {"more text than the control's own limit", L"", {manyLines, L"last"}, manyLinesAndLast,
         manyLinesShown + L"last\r\n"},
    };
    // One memo per case on a form with its window, and one on a form that gets
    // its window only after the lines are added.
    TSampleForm *shown = nullptr, *later = nullptr;
    Application->CreateForm(shown);
    Application->CreateForm(later);
    shown->Show();
    std::vector<std::pair<const Case*, TMemo*>> memos;
    for (const Case& c : cases)
        for (TSampleForm* form : {shown, later}) {
            auto* memo = new TMemo(form);
            memo->SetParent(form);
            memo->Lines().SetText(c.initialText);
            for (const std::wstring& line : c.added) memo->Lines().Add(line);
            memos.emplace_back(&c, memo);
        }
    later->Show();
    for (auto [c, memo] : memos) {
        SCOPED_TRACE(std::string(c->name) + (memo->Owner() == shown ? ", window first" : ", window afterwards"));
        ASSERT_TRUE(memo->HandleAllocated());
        EXPECT_EQ(c->text, memo->Lines().Text());
        ASSERT_EQ(static_cast<int>(c->lines.size()), memo->Lines().Count());
        for (int i = 0; i < memo->Lines().Count(); ++i) EXPECT_EQ(c->lines[static_cast<size_t>(i)], memo->Lines()[i]);
    }
}

TEST_F(Toolkit, FontsFollowTheParentUntilSetAndReachTheWindow)
{
    Application->DefaultFont().SetName(L"Segoe UI");
    Application->DefaultFont().SetSize(10);
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    EXPECT_EQ(f->Font().Name(), L"Segoe UI");
    f->Font().SetName(L"Calibri");
    f->Font().SetHeight(-15);
    EXPECT_FALSE(f->ParentFont());
    EXPECT_EQ(f->chkA->Font().Name(), L"Calibri"); // through the group box
    EXPECT_EQ(f->chkA->Font().Height(), -15);
    EXPECT_EQ(f->Font().Size(), 11);
    f->btn->Font().SetStyle({fsBold});
    f->btn->Font().SetHeight(-17);
    EXPECT_FALSE(f->btn->ParentFont());
    f->Font().SetName(L"Tahoma");
    EXPECT_EQ(f->btn->Font().Name(), L"Calibri"); // no longer follows
    EXPECT_EQ(f->edt->Font().Name(), L"Tahoma");
    f->Show();
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(W(f->btn->Handle()), WM_GETFONT, 0, 0)), sizeof(lf), &lf);
    EXPECT_EQ(lf.lfHeight, -17);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    f->SetParentFont(true);
    EXPECT_EQ(f->Font().Name(), L"Segoe UI");
}

TEST_F(Toolkit, HintsBecomeTooltipsWhenShown)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    HWND tip = W(f->TooltipHandle());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1); // only chkA has a hint
    f->btn->SetHint(L"Starts the run");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    f->SetShowHint(false); // the children follow their parent
    EXPECT_FALSE(f->chkA->ShowHint());
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    f->btn->SetShowHint(true);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(Toolkit, TooltipShowsTheHintOfTheControlUnderTheMouse)
{
    Application->SetHintPause(10);
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    PumpFor(100);
    HWND tip = W(f->TooltipHandle());
    ASSERT_NE(tip, nullptr);
    RECT box{};
    GetWindowRect(W(f->chkA->Handle()), &box);
    SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }, 3000));
    EXPECT_EQ(WindowText(tip), L"Does the first thing");
    SetCursorPos(0, 0);
    Application->SetHintPause(500);
}

// The tooltip is made when the pointer first comes to a hint: it must show the
// hints and hint settings of that moment, not those the controls were made with.
TEST_F(Toolkit, TooltipMadeAtTheFirstHoverTakesTheHintsAndSettingsOfThatMoment)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    PumpFor(100);
    EXPECT_FALSE(f->TooltipAllocated());
    // Changed while the form has no tooltip: a translation, a hint given and one taken away.
    f->chkA->SetHint(L"Erledigt das Erste");
    f->btn->SetHint(L"Starts the run");
    f->chkB->SetHint(L"Gone before anyone saw it");
    f->chkB->SetHint(L"");
    const TColor savedColor = Application->HintColor();
    Application->SetHintPause(10);
    Application->SetHintColor(clYellow);

    const auto restOn = [](TControl* c) {
        RECT box{};
        GetWindowRect(W(c->Handle()), &box);
        SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    restOn(f->chkB); // no hint there: still no tooltip
    PumpFor(150);
    EXPECT_FALSE(f->TooltipAllocated());

    restOn(f->chkA);
    EXPECT_TRUE(PumpUntil([&] { return f->TooltipAllocated() && IsWindowVisible(W(f->TooltipHandle())); }, 3000));
    HWND tip = W(f->TooltipHandle());
    EXPECT_EQ(WindowText(tip), L"Erledigt das Erste");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2); // chkA and btn
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0)), ColorToRGB(clYellow));
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 10);

    SetCursorPos(0, 0);
    Application->SetHintPause(500);
    Application->SetHintColor(savedColor);
}

TEST_F(Toolkit, PictureShowsAStoredBitmapAsItIsAndScalesIt)
{
    // A 2 x 2 picture, 24 bits, rows bottom-up: blue and green below, red and white above.
    const uint8_t pixels[] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    std::vector<uint8_t> bmp(54);
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    bmp[26] = 1;  // planes
    bmp[28] = 24; // bits per pixel
    bmp.insert(bmp.end(), pixels, pixels + 16);

    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    const auto at = [&](int x, int y) { return bits[y * 4 + x] & 0xFFFFFF; };

    TPicture picture;
    picture.LoadFromMemory(bmp.data(), bmp.size());
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Height(), 2);
    picture.Draw(dc, {1, 1, 3, 3});
    GdiFlush();
    EXPECT_EQ(at(1, 1), 0xFF0000u); // red (0x00RRGGBB in the DIB)
    EXPECT_EQ(at(2, 1), 0xFFFFFFu);
    EXPECT_EQ(at(1, 2), 0x0000FFu); // blue
    EXPECT_EQ(at(2, 2), 0x00FF00u);
    EXPECT_EQ(at(0, 0), 0u);        // nothing outside

    picture.Draw(dc, {0, 0, 4, 4}); // twice the size: scaled, each corner mostly the colour it had
    GdiFlush();
    const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    EXPECT_GT(channel(at(0, 0), 16), channel(at(0, 0), 8)); // red over green
    EXPECT_GT(channel(at(3, 3), 8), channel(at(3, 3), 16)); // green over red
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);

    // A header cut short: a clear error, the old picture kept.
    std::vector<uint8_t> cut(bmp.begin(), bmp.begin() + 30);
    EXPECT_THROW(picture.LoadFromMemory(cut.data(), cut.size()), EInOutError);
    EXPECT_EQ(picture.Width(), 2);
}

TEST_F(Toolkit, CloseActionsAndCloseQuery)
{
    TSampleForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    auto* second = NewForm<TSampleForm>(Application);
    second->SetName(L"Second");
    second->Show();
    bool allow = false;
    TCloseAction action = caHide;
    int closeEvents = 0;
    second->OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
    second->OnClose = [&](TObject*, TCloseAction& a) {
        ++closeEvents;
        a = action;
    };
    second->Close(); // refused
    EXPECT_EQ(closeEvents, 0);
    EXPECT_TRUE(IsWindowVisible(W(second->Handle())));
    allow = true;
    action = caNone;
    second->Close();
    EXPECT_TRUE(IsWindowVisible(W(second->Handle())));
    action = caHide;
    second->Close();
    EXPECT_FALSE(IsWindowVisible(W(second->Handle())));
    EXPECT_FALSE(second->Visible());
    action = caFree;
    bool destroyed = false;
    second->OnDestroy = [&](TObject*) { destroyed = true; };
    second->Show();
    PostMessageW(W(second->Handle()), WM_CLOSE, 0, 0); // as the user would
    EXPECT_TRUE(PumpUntil([&] { return destroyed; }, 3000));
    EXPECT_EQ(Screen->FormCount(), 1);
    EXPECT_EQ(Application->ComponentCount(), 1);

    // Closing the main form ends the message loop.
    mainForm->Show();
    TTimer* closer = new TTimer(mainForm);
    closer->SetInterval(50);
    closer->OnTimer = [&](TObject*) { PostMessageW(W(mainForm->Handle()), WM_CLOSE, 0, 0); };
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(Toolkit, ShowModalReturnsTheButtonsModalResult)
{
    TSampleForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->Show();
    auto* dialog = NewForm<TSampleForm>(Application);
    dialog->SetName(L"Dialog");
    dialog->btn->ModalResult = mrOk;
    TTimer* press = new TTimer(dialog);
    press->SetInterval(100);
    bool mainDisabled = false;
    press->OnTimer = [&](TObject*) {
        press->SetEnabled(false);
        mainDisabled = !IsWindowEnabled(W(mainForm->Handle()));
        SendMessageW(W(dialog->btn->Handle()), BM_CLICK, 0, 0);
    };
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(IsWindowEnabled(W(mainForm->Handle())));
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(Toolkit, TimersFireFromTheLoopAndStopWhenDisabledOrFreed)
{
    auto* owner = new TComponent(Application);
    auto* t = new TTimer(owner);
    int ticks = 0;
    t->SetInterval(20);
    t->OnTimer = [&](TObject*) { ++ticks; };
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }, 3000));
    t->SetEnabled(false);
    int frozen = ticks;
    PumpFor(150);
    EXPECT_EQ(ticks, frozen);
    t->SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks > frozen; }, 3000));
    owner->Free();
    frozen = ticks;
    PumpFor(150);
    EXPECT_EQ(ticks, frozen);
}

TEST_F(Toolkit, QueueAndSynchronizeRunOnTheInterfaceThread)
{
    DWORD uiThread = GetCurrentThreadId();
    DWORD queuedOn = 0, syncOn = 0;
    bool queued = false, syncReturned = false, errorArrived = false;
    std::thread worker([&] {
        Application->Queue([&] {
            queuedOn = GetCurrentThreadId();
            queued = true;
        });
        Application->Synchronize([&] { syncOn = GetCurrentThreadId(); });
        syncReturned = true;
        try {
            Application->Synchronize([] { throw EQuillError(L"from the handler"); });
        } catch (const EQuillError& e) {
            errorArrived = e.Message() == L"from the handler";
        }
    });
    bool done = PumpUntil([&] { return queued && syncReturned && errorArrived; }, 5000);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(queuedOn, uiThread);
    EXPECT_EQ(syncOn, uiThread);
}

TEST_F(Toolkit, ScreenKnowsTheVirtualDisplayAndItsMonitor)
{
    EXPECT_EQ(Screen->Width(), 1920);
    EXPECT_EQ(Screen->Height(), 1080);
    EXPECT_EQ(Screen->DesktopWidth(), 1920);
    ASSERT_GE(Screen->MonitorCount(), 1);
    TMonitor primary = Screen->PrimaryMonitor();
    EXPECT_TRUE(primary.Primary);
    EXPECT_EQ(primary.BoundsRect, (TRect{0, 0, 1920, 1080}));
    EXPECT_EQ(primary.WorkareaRect, (TRect{0, 0, 1920, 1040})); // the test display's taskbar
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    EXPECT_EQ(f->Monitor().Handle, primary.Handle);
    auto* g = NewForm<TSampleForm>(Application);
    g->SetName(L"Other");
    ASSERT_EQ(Screen->FormCount(), 2);
    EXPECT_EQ(Screen->Forms(0), f);
    EXPECT_EQ(Screen->Forms(1), g);
}

TEST_F(Toolkit, FormsHonourBorderPositionStateAndAlpha)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    f->SetBorderStyle(bsDialog);
    f->SetPosition(poScreenCenter);
    f->SetAlphaBlendValue(200);
    f->SetAlphaBlend(true);
    f->Show();
    LONG style = GetWindowLongW(W(f->Handle()), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(GetWindowLongW(W(f->Handle()), GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(W(f->Handle()), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 200);
    EXPECT_EQ(f->Left(), (1920 - 500) / 2);
    EXPECT_EQ(f->Top(), (1080 - 400) / 2);
    f->SetWindowState(wsMaximized);
    EXPECT_EQ(f->WindowState(), wsMaximized);
    f->SetWindowState(wsNormal);
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_EQ(f->Width(), 500);
}

TEST_F(Toolkit, EmbeddedFormBecomesAChildWindow)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    auto* panel = new TPanel(f);
    panel->SetParent(f);
    panel->SetAlign(alRight);
    panel->SetWidth(150);
    f->Show();
    auto* inner = NewForm<TSampleForm>(panel);
    inner->SetName(L"Inner");
    inner->SetParent(panel);
    inner->Show();
    ASSERT_TRUE(inner->HandleAllocated());
    EXPECT_EQ(GetParent(W(inner->Handle())), W(panel->Handle()));
    EXPECT_TRUE(GetWindowLongW(W(inner->Handle()), GWL_STYLE) & WS_CHILD);
    f->Free(); // frees the panel and the embedded form with it
    EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(Toolkit, StyleManagerKnowsAmakritsAndReportsUnknownStyles)
{
    EXPECT_EQ(TStyleManager::ActiveStyleName(), L"Windows");
    EXPECT_TRUE(TStyleManager::TrySetStyle(L"Amakrits"));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), L"Amakrits");
    EXPECT_TRUE(IsDarkColor(TStyleManager::GetSystemColor(clWindow)));
    EXPECT_FALSE(IsDarkColor(clWindowText));
    EXPECT_NE(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_THROW(TStyleManager::SetStyle(L"Nope"), EQuillError);

    Application->SetTitle(L"Unsnarler");
    TDialogWatcher watcher;
    EXPECT_FALSE(TStyleManager::TrySetStyle(L"Missing"));
    watcher.Wait();
    ASSERT_TRUE(watcher.Seen);
    EXPECT_EQ(watcher.Title, L"Unsnarler");
    EXPECT_EQ(watcher.Text, L"Style 'Missing' not found.");
    EXPECT_EQ(TStyleManager::ActiveStyleName(), L"Amakrits"); // unchanged
    EXPECT_TRUE(TStyleManager::TrySetStyle(L"windows"));
    EXPECT_FALSE(IsDarkColor(TStyleManager::GetSystemColor(clWindow)));
}

TEST_F(Toolkit, PopupMenuShowsItsItemsAndRunsTheChosenOne)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    auto* second = new TMenuItem(f);
    second->Caption = L"Copy all";
    f->menu->Items()->Add(second);
    f->Show();
    bool clicked = false;
    second->OnClick = [&](TObject*) { clicked = true; };
    // From another thread: find the menu window and choose the second item.
    int itemCount = -1;
    std::thread chooser([&] {
        for (int i = 0; i < 250; ++i) {
            HWND menuWnd = FindWindowW(L"#32768", nullptr);
            if (menuWnd && IsWindowVisible(menuWnd)) {
                HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWnd, MN_GETHMENU, 0, 0));
                itemCount = GetMenuItemCount(menu);
                PostMessageW(menuWnd, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(menuWnd, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(menuWnd, WM_KEYDOWN, VK_RETURN, 0);
                return;
            }
            Sleep(20);
        }
    });
    SetForegroundWindow(W(f->Handle()));
    f->mmo->Perform(WM_CONTEXTMENU, reinterpret_cast<uintptr_t>(f->mmo->Handle()), MAKELPARAM(300, 300));
    chooser.join();
    EXPECT_EQ(itemCount, 2);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(f->menu->PopupComponent(), f->mmo);
}

// Track bar and scroll bar: the user's moves (keys, as the native controls
// handle them) and positions set from code reach OnChange, within the range.
TEST_F(Toolkit, TrackBarAndScrollBarFollowTheUserAndTheCode)
{
    TForm* f = NewForm<TForm>(Application);
    f->SetBounds(100, 100, 400, 300);
    auto* tb = PlaceControl<TTrackBar>(f, L"tb", f);
    tb->SetRange(1, 6);
    tb->SetPosition(3);
    auto* sb = PlaceControl<TScrollBar>(f, L"sb", f);
    sb->SetKind(sbVertical);
    sb->SetAlign(alRight);
    sb->SetParams(0, 0, 40);
    sb->LargeChange = 10;
    EXPECT_EQ(sb->Width(), 17); // turned on its side
    std::vector<int> tbSeen, sbSeen;
    tb->OnChange = [&](TObject* s) { tbSeen.push_back(static_cast<TTrackBar*>(s)->Position()); };
    sb->OnChange = [&](TObject* s) { sbSeen.push_back(static_cast<TScrollBar*>(s)->Position()); };
    f->Show();
    HWND tbw = W(tb->Handle()), sbw = W(sb->Handle());
    EXPECT_EQ(SendMessageW(tbw, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageW(tbw, TBM_GETRANGEMAX, 0, 0), 6);
    EXPECT_EQ(SendMessageW(tbw, TBM_GETPOS, 0, 0), 3);
    EXPECT_EQ(GetWindowLongW(sbw, GWL_STYLE) & SBS_VERT, SBS_VERT);

    SendMessageW(tbw, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(tbw, WM_KEYDOWN, VK_END, 0);
    tb->SetPosition(0); // below the range: the minimum
    tb->SetPosition(1); // no change, no event
    tb->SetRange(2, 6); // the position moves into the range
    EXPECT_EQ(tbSeen, (std::vector<int>{4, 6, 1, 2}));
    EXPECT_EQ(SendMessageW(tbw, TBM_GETPOS, 0, 0), 2);

    SendMessageW(W(f->Handle()), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(sbw));
    SendMessageW(W(f->Handle()), WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(sbw));
    SendMessageW(W(f->Handle()), WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(sbw));
    sb->SetPageSize(5); // the last reachable position is 40 - 5 + 1
    sb->SetPosition(-3);
    EXPECT_EQ(sbSeen, (std::vector<int>{1, 11, 40, 36, 0}));
    SCROLLINFO si{sizeof(si)};
    si.fMask = SIF_ALL;
    sb->SetPosition(20);
    GetScrollInfo(sbw, SB_CTL, &si);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 40);
    EXPECT_EQ(si.nPage, 5u);
    EXPECT_EQ(si.nPos, 20);
    sb->SetParams(20, 0, 10); // a smaller range pulls the position in
    EXPECT_EQ(sb->Position(), 6);
}

TEST_F(Toolkit, EveryWindowAndComponentIsFreedByItsOwner)
{
    PumpFor(50);
    int components = TComponent::LiveCount();
    int handles = ToolkitHandleCount();
    int windows = CountThreadWindows();
    for (int i = 0; i < 3; ++i) {
        auto* f = NewForm<TSampleForm>(Application);
        f->SetName(L"Form" + std::to_wstring(i));
        f->Show();
        auto* embedded = NewForm<TSampleForm>(f->img == nullptr ? nullptr : f);
        embedded->SetName(L"Embedded");
        embedded->SetParent(f->grp);
        embedded->Show();
    }
    PumpFor(100);
    EXPECT_GT(ToolkitHandleCount(), handles + 30);
    EXPECT_GT(CountThreadWindows(), windows + 30);
    Application->DestroyComponents();
    PumpFor(100);
    EXPECT_EQ(TComponent::LiveCount(), components);
    EXPECT_EQ(ToolkitHandleCount(), handles);
    EXPECT_EQ(CountThreadWindows(), windows);
    EXPECT_EQ(Screen->FormCount(), 0);
}

// With KeyPreview the form's OnKeyDown sees a key pressed in a control first
// (keys reach it through the message loop); a key it takes (Key set to 0) never
// reaches the control. Without KeyPreview the form is not asked.
TEST_F(Toolkit, KeyPreviewShowsTheFormKeysFirstAndATakenKeyStaysFromTheControl)
{
    TSampleForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    const struct {
        const char* name;
        bool preview;
        bool take;
        int handled;    // calls of OnKeyDown
        DWORD caretEnd; // where End put the edit box's caret (0: it never got the key)
    } cases[] = {
        {"no preview", false, true, 0, 5},
        {"preview, key taken", true, true, 1, 0},
        {"preview, key left", true, false, 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int handled = 0;
        f->KeyPreview = c.preview;
        f->OnKeyDown = [&](TObject* sender, uint16_t& key, TShiftState shift) {
            EXPECT_EQ(sender, f);
            EXPECT_EQ(VK_END, key);
            EXPECT_EQ(0, shift);
            ++handled;
            if (c.take) key = 0;
        };
        HWND edit = W(f->edt->Handle());
        SendMessageW(edit, EM_SETSEL, 0, 0);
        PostMessageW(edit, WM_KEYDOWN, VK_END, 1);
        PumpFor(100);
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(c.handled, handled);
        EXPECT_EQ(c.caretEnd, end);
    }
}
