#include "toolkit/ActnList.h"

#include <algorithm>

#include "core/QuillCore.Error.h"

// ---------------------------------------------------------------- TActionLink

void TActionLink::SetAction(TAction* Value)
{
    if (Value == FAction) return;
    if (FAction) std::erase(FAction->FLinks, this);
    FAction = Value;
    if (FAction) {
        FAction->FLinks.push_back(this);
        if (FChanged) FChanged();
    }
}

// ---------------------------------------------------------------- TAction

TAction::TAction(TComponent* AOwner) : TComponent(AOwner) {}

TAction::~TAction()
{
    for (TActionLink* link : FLinks) link->FAction = nullptr;
    SetActionList(nullptr);
}

void TAction::Changed()
{
    for (TActionLink* link : std::vector<TActionLink*>(FLinks))
        if (link->FChanged) link->FChanged();
}

void TAction::SetCaption(const std::wstring& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    Changed();
}

void TAction::SetHint(const std::wstring& Value)
{
    if (Value == FHint) return;
    FHint = Value;
    Changed();
}

void TAction::SetChecked(bool Value)
{
    if (Value == FChecked) return;
    FChecked = Value;
    Changed();
}

void TAction::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    Changed();
}

void TAction::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    Changed();
}

void TAction::SetActionList(TActionList* Value)
{
    if (Value == FActionList) return;
    if (FActionList) std::erase(FActionList->FActions, this);
    FActionList = Value;
    if (FActionList) FActionList->FActions.push_back(this);
}

bool TAction::Execute()
{
    if (!FEnabled) return false;
    if (AutoCheck) SetChecked(!FChecked);
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

// ---------------------------------------------------------------- TActionList

TActionList::~TActionList()
{
    for (TAction* action : std::vector<TAction*>(FActions)) action->FActionList = nullptr;
}

TAction* TActionList::Actions(int Index) const
{
    if (Index < 0 || Index >= ActionCount()) throw ERangeError(L"Action index out of bounds (" + std::to_wstring(Index) + L")");
    return FActions[static_cast<size_t>(Index)];
}
