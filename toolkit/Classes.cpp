#include "toolkit/Classes.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.h"

namespace {
std::atomic<int> gLiveComponents{0};
}

std::wstring TObject::ClassName() const
{
    // Fallback for classes that do not name themselves: the compiler's name.
    return Utf8ToWide(typeid(*this).name());
}

TComponent::TComponent(TComponent* AOwner)
{
    ++gLiveComponents;
    if (AOwner) {
        AOwner->InsertComponent(this);
        // Made while its owner's design is being built, it is part of that
        // design and loads with it.
        FLoading = AOwner->FLoading;
    }
}

TComponent::~TComponent()
{
    FDestroying = true;
    for (TComponent* other : std::vector<TComponent*>(FFreeNotifies)) {
        std::erase(other->FFreeNotifies, this);
        other->Notification(this);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
    --gLiveComponents;
}

int TComponent::LiveCount() { return gLiveComponents; }

TComponent* TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount()) throw ERangeError(L"List index out of bounds (" + std::to_wstring(Index) + L")");
    return FComponents[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(const std::wstring& AName) const
{
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameTextAscii(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::SetName(const std::wstring& Value)
{
    if (Value == FName) return;
    if (!Value.empty() && FOwner) {
        TComponent* other = FOwner->FindComponent(Value);
        if (other && other != this)
            throw EQuillError(L"A component named " + Value + L" already exists");
    }
    FName = Value;
}

void TComponent::Free()
{
    try {
        BeforeDestruction();
    } catch (...) {
        delete this; // the object goes all the same; the error reaches the caller
        throw;
    }
    delete this;
}

void TComponent::Loaded()
{
    FLoading = false;
    // What it made while loading (the parts of a compound control) is loaded with it.
    for (TComponent* c : std::vector<TComponent*>(FComponents))
        if (c->FLoading) c->Loaded();
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        // The child removes itself from our list in its destructor.
        FComponents.back()->Free();
    }
}

void TComponent::Notification(TComponent*) {}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) != FFreeNotifies.end()) return;
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent) return;
    std::erase(FFreeNotifies, AComponent);
    std::erase(AComponent->FFreeNotifies, this);
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
    if (!FDestroying) Notification(AComponent);
}
