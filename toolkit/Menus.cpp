#include "toolkit/Menus.h"

#include <windows.h>

#include <algorithm>

#include "core/QuillCore.Error.h"
#include "toolkit/Forms.h"
#include "toolkit/Internal.h"

std::wstring ShortCutToText(TShortCut ShortCut)
{
    if (ShortCut == 0) return {};
    std::wstring text;
    if (ShortCut & scCtrl) text += L"Ctrl+";
    if (ShortCut & scShift) text += L"Shift+";
    if (ShortCut & scAlt) text += L"Alt+";
    const UINT key = ShortCut & 0xFF;
    LONG scan = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    if ((key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE) scan |= 1 << 24; // not the keypad's
    wchar_t name[64] = {};
    if (GetKeyNameTextW(scan, name, 64) > 0) return text + name;
    return text + std::wstring(1, static_cast<wchar_t>(key));
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    for (TMenuItem* item : FItems) item->FParentItem = nullptr;
    if (FParentItem) FParentItem->Remove(this);
}

void TMenuItem::Click()
{
    if (TAction* action = Action())
        action->Execute();
    else if (OnClick)
        OnClick(this);
}

void TMenuItem::ActionChanged()
{
    TAction* action = Action();
    Caption = action->Caption();
    Hint = action->Hint();
    Checked = action->Checked();
    Enabled = action->Enabled();
    Visible = action->Visible();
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

// ---------------------------------------------------------------- TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

TMainMenu::~TMainMenu()
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Menu() == this) Screen->Forms(i)->SetMenu(nullptr);
}

// ---------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

namespace toolkit_internal {

void FillMenu(void* Menu, const TMenuItem* Item, std::vector<TMenuItem*>& Commands, unsigned IdStep, unsigned IdBase)
{
    HMENU menu = static_cast<HMENU>(Menu);
    for (int i = 0; i < Item->Count(); ++i) {
        TMenuItem* sub = Item->Items(i);
        if (!sub->Visible) continue;
        if (sub->Caption == L"-") {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (sub->Checked ? MF_CHECKED : 0) | (sub->Enabled ? 0 : MF_GRAYED);
        if (sub->Count() > 0) {
            HMENU popup = CreatePopupMenu();
            FillMenu(popup, sub, Commands, IdStep, IdBase);
            AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), sub->Caption.c_str());
        } else {
            Commands.push_back(sub);
            const std::wstring shortCut = ShortCutToText(sub->ShortCut);
            const std::wstring text = shortCut.empty() ? sub->Caption : sub->Caption + L"\t" + shortCut;
            AppendMenuW(menu, flags, IdBase + Commands.size() * IdStep, text.c_str());
        }
    }
}

void ClearMenu(void* Menu)
{
    HMENU menu = static_cast<HMENU>(Menu);
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION); // destroys sub-menus too
}

} // namespace toolkit_internal

void TPopupMenu::Popup(int X, int Y)
{
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> flat;
    HMENU menu = CreatePopupMenu();
    toolkit_internal::FillMenu(menu, FItems, flat);
    HWND owner = static_cast<HWND>(Application->Handle());
    if (auto* control = dynamic_cast<TControl*>(FPopupComponent); control && control->HandleAllocated())
        owner = static_cast<HWND>(control->Handle());
    UINT chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, X, Y, owner, nullptr);
    DestroyMenu(menu);
    if (chosen > 0 && chosen <= flat.size()) flat[chosen - 1]->Click();
}
