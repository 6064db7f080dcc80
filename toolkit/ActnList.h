#pragma once
// Actions: one command (caption, checked and enabled state, what it does) that
// several menu items and controls show. A client follows every change of its
// action; executing a client executes the action.
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Classes.h"

class TAction;
class TActionList;

// A client's tie to its action. It drops itself from the action when the client
// goes, and the action clears it when the action goes first.
class TActionLink {
public:
    explicit TActionLink(std::function<void()> Changed) : FChanged(std::move(Changed)) {}
    ~TActionLink() { SetAction(nullptr); }
    TActionLink(const TActionLink&) = delete;
    TActionLink& operator=(const TActionLink&) = delete;

    TAction* Action() const { return FAction; }
    void SetAction(TAction* Value);

private:
    friend class TAction;
    TAction* FAction = nullptr;
    std::function<void()> FChanged; // the client takes the action's state
};

class TAction : public TComponent {
public:
    explicit TAction(TComponent* AOwner);
    ~TAction() override;
    std::wstring ClassName() const override { return L"TAction"; }

    const std::wstring& Caption() const { return FCaption; }
    void SetCaption(const std::wstring& Value);
    const std::wstring& Hint() const { return FHint; }
    void SetHint(const std::wstring& Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Executing an AutoCheck action flips Checked first.
    bool AutoCheck = false;

    TActionList* ActionList() const { return FActionList; }
    void SetActionList(TActionList* Value);

    TNotifyEvent OnExecute;
    // Runs OnExecute (when enabled); false when there was nothing to run.
    bool Execute();

private:
    friend class TActionLink;
    friend class TActionList;
    void Changed();

    std::wstring FCaption, FHint;
    bool FChecked = false, FEnabled = true, FVisible = true;
    TActionList* FActionList = nullptr;
    std::vector<TActionLink*> FLinks;
};

// Holds actions for a form, in the order they were added.
class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* AOwner) : TComponent(AOwner) {}
    ~TActionList() override;
    std::wstring ClassName() const override { return L"TActionList"; }
    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TAction* Actions(int Index) const;

private:
    friend class TAction;
    std::vector<TAction*> FActions;
};
