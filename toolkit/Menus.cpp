#include "toolkit/Menus.h"

#include <windows.h>

#include <algorithm>

#include "core/QuillCore.Error.h"
#include "toolkit/Forms.h"

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    for (TMenuItem* item : FItems) item->FParentItem = nullptr;
    if (FParentItem) FParentItem->Remove(this);
}

void TMenuItem::Click()
{
    if (OnClick) OnClick(this);
}

void TMenuItem::Add(TMenuItem* Item)
{
    if (!Item) throw EQuillError(L"TMenuItem.Add: Item is nil");
    if (Item->FParentItem) Item->FParentItem->Remove(Item);
    FItems.push_back(Item);
    Item->FParentItem = this;
}

void TMenuItem::Remove(TMenuItem* Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParentItem = nullptr;
}

TMenuItem* TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= Count()) throw ERangeError(L"Menu index out of bounds (" + std::to_wstring(Index) + L")");
    return FItems[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

namespace {

// Builds the system menu for Item's sub-items; ids index into `flat`.
HMENU BuildMenu(const TMenuItem* item, std::vector<TMenuItem*>& flat)
{
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* sub = item->Items(i);
        if (!sub->Visible) continue;
        if (sub->Caption == L"-") {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (sub->Checked ? MF_CHECKED : 0) | (sub->Enabled ? 0 : MF_GRAYED);
        if (sub->Count() > 0) {
            AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(BuildMenu(sub, flat)), sub->Caption.c_str());
        } else {
            flat.push_back(sub);
            AppendMenuW(menu, flags, flat.size(), sub->Caption.c_str());
        }
    }
    return menu;
}

} // namespace

void TPopupMenu::Popup(int X, int Y)
{
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> flat;
    HMENU menu = BuildMenu(FItems, flat);
    HWND owner = static_cast<HWND>(Application->Handle());
    if (auto* control = dynamic_cast<TControl*>(FPopupComponent); control && control->HandleAllocated())
        owner = static_cast<HWND>(control->Handle());
    UINT chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, X, Y, owner, nullptr);
    DestroyMenu(menu);
    if (chosen > 0 && chosen <= flat.size()) flat[chosen - 1]->Click();
}
