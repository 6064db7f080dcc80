// TPrismListBox under Wine: the list operations and the user's keys and clicks.
#include "tests/controls/ControlsFixture.h"

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.TextFile.h"
#include "tests/support/ImportHook.h"
#include "tests/support/TempFolder.h"
#include "visual/QuillVcl.Visual.ListBox.h"

namespace {

// What this thread asked of the loudspeaker (and the pauses in between) while it lives.
class TSoundRecorder {
public:
    TSoundRecorder() { FCalls.clear(); }
    static std::wstring Calls() { return FCalls; }

private:
    static BOOL WINAPI RecordBeep(DWORD Frequency, DWORD Duration)
    {
        Record(L"beep " + std::to_wstring(Frequency) + L" Hz " + std::to_wstring(Duration) + L" ms");
        return TRUE;
    }
    static void WINAPI RecordSleep(DWORD Milliseconds)
    {
        Record(L"pause " + std::to_wstring(Milliseconds) + L" ms");
        ::SleepEx(Milliseconds, FALSE);
    }
    static void Record(const std::wstring& Call)
    {
        if (GetCurrentThreadId() != FThread) return;
        FCalls += (FCalls.empty() ? L"" : L", ") + Call;
    }
    static inline std::wstring FCalls;
    static inline DWORD FThread = GetCurrentThreadId();
    testsupport::TImportHook FBeep{"Beep", reinterpret_cast<void*>(&RecordBeep)};
    testsupport::TImportHook FSleep{"Sleep", reinterpret_cast<void*>(&RecordSleep)};
};

class PrismListBox : public ControlsFixture {
protected:
    TPrismListBox* list = nullptr;
    void SetUp() override
    {
        ControlsFixture::SetUp();
        list = PlaceControl<TPrismListBox>(form, L"lst", form);
        list->SetBounds(10, 10, 200, 16 * 10 + 4);
    }
    void Fill(std::initializer_list<const wchar_t*> Items)
    {
        for (const wchar_t* s : Items) list->Items().Add(s);
    }
    std::vector<std::wstring> Items() const { return list->Items().List(); }
    std::vector<int> SelectedIndices() const
    {
        std::vector<int> out;
        for (int i = 0; i < list->Items().Count(); ++i)
            if (list->Selected(i)) out.push_back(i);
        return out;
    }
    void ClickItem(int Index, UINT Down, UINT Up, WPARAM Keys = 0)
    {
        const int y = Index * list->ItemHeight() + list->ItemHeight() / 2;
        SendMessageW(Hwnd(list), Down, Keys, MAKELPARAM(20, y));
        SendMessageW(Hwnd(list), Up, Keys, MAKELPARAM(20, y));
    }
};

} // namespace

TEST_F(PrismListBox, SelectionOperationsNeverFailAndClampTheirIndex)
{
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_EQ(list->SelectedItemI(), -1);
    EXPECT_EQ(list->SelectedItemForce(), L""); // an empty list
    list->SelectItemSafe(3);
    list->SelectFirstItem();
    list->DeleteSelected(false); // only the error sound
    EXPECT_EQ(list->Items().Count(), 0);

    Fill({L"a", L"b", L"c"});
    EXPECT_EQ(list->SelectedItemI(), -1);
    list->SelectItemSafe(-1);
    EXPECT_EQ(list->SelectedItem(), L"a");
    list->DeSelectAll();
    list->SelectItemSafe(99);
    EXPECT_EQ(list->SelectedItem(), L"c");
    EXPECT_EQ(list->ItemIndex(), 2);
    list->SelectNext(); // at the end: the error sound, nothing moves
    EXPECT_EQ(list->ItemIndex(), 2);
    list->SelectFirstItem();
    list->SelectNext();
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->SelectedItems(), L"a\r\nb\r\nc\r\n");
    EXPECT_EQ(list->SelCountEx(), 3);
    list->DeSelectAll();
    EXPECT_EQ(list->SelectedItemForce(), L"a");
    EXPECT_EQ(list->FindItem(L"B"), 1);
    EXPECT_EQ(list->FindItem(L"x"), -1);

    TObject tag;
    list->Items().AddObject(L"d", &tag);
    list->DeSelectAll();
    list->SelectItem(&tag);
    EXPECT_EQ(list->SelectedObject(), &tag);
    EXPECT_EQ(list->SelectedItem(), L"d");
}

// The error sound, two tones with a short pause, answers exactly the refused
// operations: nothing to delete, no next item.
TEST_F(PrismListBox, RefusedOperationsAndOnlyThosePlayTheErrorSound)
{
    const std::wstring errorSound = L"beep 700 Hz 50 ms, pause 5 ms, beep 400 Hz 110 ms";
    const struct {
        const char* What;
        std::function<void()> Do;
        bool Refused;
    } cases[] = {
        {"delete in an empty list", [&] { list->DeleteSelected(false); }, true},
        {"next in an empty list", [&] { list->SelectNext(); }, true},
        {"delete with nothing selected", [&] { Fill({L"a", L"b", L"c"}); list->DeleteSelected(false); }, true},
        {"next from the last item", [&] { list->SelectItemSafe(2); list->SelectNext(); }, true},
        {"next from the first item", [&] { list->DeSelectAll(); list->SelectFirstItem(); list->SelectNext(); }, false},
        {"delete the selection", [&] { list->DeleteSelected(false); }, false},
    };
    for (const auto& c : cases) {
        TSoundRecorder sound;
        c.Do();
        EXPECT_EQ(WideToUtf8(sound.Calls()), WideToUtf8(c.Refused ? errorSound : L"")) << c.What;
    }
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"c"})); // a and b were selected and deleted
}

TEST_F(PrismListBox, MovingWithTheMultiSelectionTravellingAlong)
{
    Fill({L"one", L"two", L"three", L"four"});
    // The user selects "two" and, with Ctrl, "four"; the focus is on "four".
    ClickItem(1, WM_LBUTTONDOWN, WM_LBUTTONUP);
    ClickItem(3, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_CONTROL);
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{1, 3}));
    EXPECT_EQ(list->ItemIndex(), 3);
    list->MoveUp();
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"one", L"two", L"four", L"three"}));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{1, 2}));
    list->MoveDown();
    list->MoveDown(); // at the bottom: nothing
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"one", L"two", L"three", L"four"}));
    EXPECT_EQ(list->ItemIndex(), 3);
    list->SetItemIndex(0);
    list->MoveUp(); // at the top: nothing
    EXPECT_EQ(list->Items()[0], L"one");
    list->SwapItems(0, 3); // "four" takes its selection along
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"four", L"two", L"three", L"one"}));
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{0, 1}));

    // The Delete key removes every selected item; the lowest place is selected after.
    Key(list, VK_DELETE);
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"three", L"one"}));
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{0}));
    list->Respond2DeleteKey = false;
    Key(list, VK_DELETE);
    EXPECT_EQ(list->Items().Count(), 2);
}

TEST_F(PrismListBox, DeletingTheLastTwoOfFiveSelectsTheNewLastAndReportsEachChange)
{
    std::vector<TLBNotifications> changes;
    list->OnContentChange = [&](TObject*, TLBNotifications c) { changes.push_back(c); };
    Fill({L"1", L"2", L"3", L"4", L"5"});
    list->Items().Insert(0, L"0");
    list->SetSelected(4, true);
    list->SetSelected(5, true);
    list->DeleteSelected(false);
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"0", L"1", L"2", L"3"}));
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{3}));
    EXPECT_EQ(changes, (std::vector<TLBNotifications>{lbAdded, lbAdded, lbAdded, lbAdded, lbAdded, lbInserted,
                                                       lbDeleted, lbDeleted}));
}

TEST_F(PrismListBox, DeleteSelectedFreesTheObjectsWhenAsked)
{
    struct TCounted : TObject {
        explicit TCounted(int& Freed) : FFreed(Freed) {}
        ~TCounted() override { ++FFreed; }
        int& FFreed;
    };
    int freed = 0;
    TCounted kept(freed);
    list->Items().AddObject(L"kept", &kept);
    list->Items().AddObject(L"owned", new TCounted(freed));
    list->Items().AddObject(L"none", nullptr);
    list->SetSelected(1, true);
    list->SetSelected(2, true);
    list->DeleteSelected(true);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(Items(), std::vector<std::wstring>{L"kept"});
    list->SelectFirstItem();
    list->DeleteSelected(false); // the list does not own it
    EXPECT_EQ(freed, 1);
}

TEST_F(PrismListBox, RightClickTogglesTheItemUnderThePointer)
{
    Fill({L"a", L"b", L"c"});
    ClickItem(2, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{2}));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Focused());
    ClickItem(2, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_TRUE(SelectedIndices().empty());
    list->RightClickSelects = false;
    ClickItem(0, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_TRUE(SelectedIndices().empty());
}

TEST_F(PrismListBox, CleanUpOperations)
{
    Fill({L"a", L"B", L"A", L"b"});
    EXPECT_EQ(list->RemoveDuplicates(), 2);
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"a", L"B"}));
    list->Items().Clear();
    Fill({L"", L"x", L" ", L"  y  ", L"longer line"});
    EXPECT_EQ(list->RemoveEmptyLines(), 2);
    EXPECT_EQ(list->RemoveLongLines(5), 1);
    list->Trim();
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"x", L"y"}));
    list->DeleteFirst(0);
    list->DeleteFirst(5);
    EXPECT_EQ(list->Items().Count(), 0);
}

TEST_F(PrismListBox, VisibleItemsBoundedAddAndAutomaticHeight)
{
    EXPECT_EQ(list->ItemHeight(), 16);
    list->SetClientHeight(160);
    EXPECT_EQ(list->VisibleItems(), 9);
    for (int i = 0; i < 20; ++i) list->Items().Add(std::to_wstring(i));
    list->AddLimit(L"new");
    EXPECT_EQ(list->Items().Count(), 10);
    EXPECT_EQ(list->Items()[9], L"new");
    for (int i = 0; i < 5; ++i) list->Items().Add(L"more");
    list->ScrollAtTheEnd();
    EXPECT_GT(list->TopIndex(), 0);

    list->Items().Clear();
    list->SetHeightAuto(50, form);
    EXPECT_EQ(list->Height(), 100); // never lower
    for (int i = 0; i < 30; ++i) list->Items().Add(L"x");
    list->SetHeightAuto(90, form);
    EXPECT_EQ(list->Height(), 16 * 10 + 6);
    list->SetHeightAuto(20, form);
    EXPECT_EQ(list->Height(), std::max(100, 20 * form->Height() / 100));

    for (auto bad : {std::function<void()>([&] { list->SetHeightAuto(50, nullptr); }),
                     std::function<void()>([&] { list->SetHeightAuto(0, form); }),
                     std::function<void()>([&] { list->MoveItemsTo(nullptr, 1); })}) {
        EXPECT_THROW(bad(), EAssertionFailed);
    }
}

TEST_F(PrismListBox, MoveItemsToAnotherListAndFilesRoundTrip)
{
    testsupport::TempFolder temp;
    auto* other = PlaceControl<TPrismListBox>(form, L"other", form);
    TObject tag;
    list->Items().AddObject(L"first", &tag);
    Fill({L"second", L"Grüße"});
    list->MoveItemsTo(other, 1);
    EXPECT_EQ(other->Items()[0], L"first");
    EXPECT_EQ(other->Items().Objects(0), &tag);
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"second", L"Grüße"}));

    const std::wstring file = temp / L"list.txt";
    list->SaveToFile(file);
    EXPECT_EQ(testsupport::ReadBytes(file), "\xEF\xBB\xBFsecond\r\nGr\xC3\xBC\xC3\x9F" "e\r\n");
    other->LoadFromFile(file);
    EXPECT_EQ(other->Items().List(), Items());
    other->LoadFromFile(temp / L"missing.txt"); // nothing
    EXPECT_EQ(other->Items().Count(), 2);
    other->MoveItemsTo(list, 10);
    EXPECT_EQ(list->Items().Count(), 4);
}

TEST_F(PrismListBox, HintFollowsTheItemUnderThePointer)
{
    list->SetShowHint(true);
    list->HintPrefix = L"Item: ";
    list->HintDefault = L"No item here";
    Fill({L"alpha", L"beta"});
    SendMessageW(Hwnd(list), WM_MOUSEMOVE, 0, MAKELPARAM(20, list->ItemHeight() + 3));
    EXPECT_EQ(list->Hint(), L"Item: beta");
    SendMessageW(Hwnd(list), WM_MOUSEMOVE, 0, MAKELPARAM(20, list->ItemHeight() * 8));
    EXPECT_EQ(list->Hint(), L"No item here");
}

// The clean-ups delete items where they stand: the items that stay keep their
// objects and their selection, whether something was removed or not.
TEST_F(PrismListBox, CleanUpsKeepTheObjectsOfTheItemsThatStay)
{
    TObject objects[4];
    const wchar_t* texts[4] = {L"a", L"long line", L"A", L"b"};
    struct Case {
        const char* Name;
        std::function<int()> Clean;
        std::vector<int> Left; // by their place before
    };
    const Case cases[] = {
        {"RemoveDuplicates", [&] { return list->RemoveDuplicates(); }, {0, 1, 3}},
        {"RemoveLongLines", [&] { return list->RemoveLongLines(5); }, {0, 2, 3}},
        {"RemoveLongLines, nothing to remove", [&] { return list->RemoveLongLines(50); }, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        list->Items().Clear();
        for (int i = 0; i < 4; ++i) list->Items().AddObject(texts[i], &objects[i]);
        list->SelectLastItem();
        EXPECT_EQ(c.Clean(), 4 - static_cast<int>(c.Left.size()));
        ASSERT_EQ(list->Items().Count(), static_cast<int>(c.Left.size()));
        for (int i = 0; i < list->Items().Count(); ++i) {
            EXPECT_EQ(list->Items()[i], texts[c.Left[i]]);
            EXPECT_EQ(list->Items().Objects(i), &objects[c.Left[i]]);
        }
        EXPECT_EQ(list->SelectedObject(), &objects[3]);
        EXPECT_EQ(list->SelectedItem(), L"b");
        list->DeSelectAll();
        list->SelectItem(&objects[0]);
        EXPECT_EQ(list->SelectedItemI(), 0);
    }
}

// Every string that leaves the list is reported as deleted and every string
// that comes in as added or inserted, whichever operation moved it.
TEST_F(PrismListBox, EveryContentChangeIsReported)
{
    testsupport::TempFolder temp;
    StringToFile(temp / L"three.txt", L"x\r\ny\r\nz\r\n");
    const auto D = lbDeleted, I = lbInserted, A = lbAdded;
    struct Case {
        const char* Name;
        std::function<void()> Change;
        std::vector<TLBNotifications> Reported;
    };
    const Case cases[] = {
        {"LoadFromFile", [&] { list->LoadFromFile(temp / L"three.txt"); }, {D, D, D, D, A, A, A}},
        {"SetText", [&] { list->Items().SetText(L"x\r\ny"); }, {D, D, D, D, A, A}},
        {"Assign", [&] { list->Items().Assign({L"x"}); }, {D, D, D, D, A}},
        {"Clear", [&] { list->Items().Clear(); }, {D, D, D, D}},
        {"RemoveDuplicates", [&] { list->RemoveDuplicates(); }, {D}},
        {"RemoveLongLines", [&] { list->RemoveLongLines(1); }, {D}},
        {"RemoveEmptyLines", [&] { list->RemoveEmptyLines(); }, {}},
        {"Trim", [&] { list->Trim(); }, {D, I}},
        {"MoveUp", [&] { list->MoveUp(); }, {D, I, D, I}},
        {"SwapItems", [&] { list->SwapItems(0, 3); }, {D, I, D, I}},
        {"AddLimit", [&] { list->AddLimit(L"new"); }, {A}},
        {"MoveItemsTo", [&] { list->MoveItemsTo(PlaceControl<TPrismListBox>(form, L"", form), 2); }, {D, D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        list->OnContentChange = nullptr;
        list->Items().Assign({L"a", L"B", L"A", L" c "});
        list->SetItemIndex(1);
        std::vector<TLBNotifications> reported;
        list->OnContentChange = [&](TObject* Sender, TLBNotifications Command) {
            EXPECT_EQ(Sender, list);
            reported.push_back(Command);
        };
        c.Change();
        EXPECT_EQ(reported, c.Reported);
    }
}

// Over another item the hint takes its text and the hint being shown goes, so
// that the next one shows the new text.
TEST_F(PrismListBox, TheShownHintGoesWhenThePointerReachesAnotherItem)
{
    list->SetShowHint(true);
    list->HintPrefix = L"Item: ";
    Fill({L"alpha", L"beta"});
    ASSERT_TRUE(RestPointerUntilHintShows(list, 20, list->ItemHeight() / 2)) << "the hint never showed";
    EXPECT_EQ(list->Hint(), L"Item: alpha");

    SendMessageW(Hwnd(list), WM_MOUSEMOVE, 0, MAKELPARAM(20, list->ItemHeight() + 3));
    EXPECT_EQ(list->Hint(), L"Item: beta");
    EXPECT_FALSE(HintShown()) << "the hint of the item before stays shown";
}
