#pragma once
// The component model: every component has a name, an owner that frees it, and
// the components it owns, in creation order.
#include <string>
#include <vector>

#include "toolkit/Types.h"

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::wstring ClassName() const override { return L"TComponent"; }

    const std::wstring& Name() const { return FName; }
    virtual void SetName(const std::wstring& Value);

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;
    const std::vector<TComponent*>& ComponentList() const { return FComponents; }
    TComponent* FindComponent(const std::wstring& AName) const;

    intptr_t Tag = 0;

    // Loading: between construction and Loaded (the design is being built). A
    // component made by an owner that is loading is loading too.
    bool IsLoading() const { return FLoading; }
    bool IsDestroying() const { return FDestroying; }
    // Called once the component and everything it owns is built. Clears the
    // loading state, also of the owned components still loading. Forms call it
    // for every owned component, then for themselves.
    virtual void Loaded();

    // Frees every owned component, last created first.
    void DestroyComponents();

    // The way to free a component: BeforeDestruction (where forms run their
    // destroy event while the whole object is intact), then delete.
    void Free();

    // Ties this component and AComponent: whichever goes first, the other gets
    // Notification about it (for references between components of different owners).
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Number of toolkit components alive in the process (leak checks).
    static int LiveCount();

protected:
    virtual void BeforeDestruction() {}
    void SetLoading(bool Value) { FLoading = Value; }
    void MarkDestroying() { FDestroying = true; }
    // A component of ours is about to go: drop every reference to it.
    virtual void Notification(TComponent* AComponent);
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

private:
    std::wstring FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    bool FLoading = false;
    bool FDestroying = false;
};

// Whether Obj is of class T or derives from it.
template <class T>
bool Is(const TObject* Obj)
{
    return dynamic_cast<const T*>(Obj) != nullptr;
}
