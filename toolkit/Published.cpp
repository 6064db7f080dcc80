#include "toolkit/Published.h"

#include "toolkit/ActnList.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/NumberBox.h"
#include "toolkit/StdCtrls.h"

namespace {

constexpr unsigned Bit(TTextProperty Property) { return 1u << Property; }
constexpr unsigned kHint = Bit(tpHint), kTextHint = Bit(tpTextHint), kCaption = Bit(tpCaption);

template <class T>
bool IsA(const TComponent* Component)
{
    return dynamic_cast<const T*>(Component) != nullptr;
}

// Which texts each class publishes; the first row whose class the component
// is (or derives from) decides, so a class comes before its ancestors.
struct RPublished {
    bool (*Matches)(const TComponent*);
    unsigned Texts;
};
const RPublished kPublished[] = {
    {IsA<TForm>, kCaption | kHint},
    {IsA<TFrame>, kHint},
    {IsA<TButton>, kCaption | kHint},
    {IsA<TCheckBox>, kCaption | kHint},
    {IsA<TRadioButton>, kCaption | kHint},
    {IsA<TLabel>, kCaption | kHint},
    {IsA<TGroupBox>, kCaption | kHint}, // and TRadioGroup
    {IsA<TPanel>, kCaption | kHint},
    {IsA<TTabSheet>, kCaption | kHint},
    {IsA<TEdit>, kHint | kTextHint},
    {IsA<TCustomLabeledEdit>, kHint | kTextHint},
    {IsA<TNumberBox>, kHint | kTextHint},
    {IsA<TControl>, kHint}, // every other control: memo, lists, bars, grids, images...
    {IsA<TMenuItem>, kCaption | kHint},
    {IsA<TAction>, kCaption | kHint},
};

unsigned PublishedTexts(const TComponent* Component)
{
    for (const RPublished& row : kPublished)
        if (row.Matches(Component)) return row.Texts;
    return 0; // timers, menus, action lists, dialogs
}

} // namespace

const wchar_t* TextPropertyName(TTextProperty Property)
{
    switch (Property) {
    case tpHint: return L"Hint";
    case tpTextHint: return L"TextHint";
    case tpCaption: break;
    }
    return L"Caption";
}

bool PublishesText(const TComponent* Component, TTextProperty Property)
{
    return Component && (PublishedTexts(Component) & Bit(Property)) != 0;
}

std::wstring GetPublishedText(const TComponent* Component, TTextProperty Property)
{
    if (!PublishesText(Component, Property)) return {};
    if (const auto* item = dynamic_cast<const TMenuItem*>(Component))
        return Property == tpCaption ? item->Caption : item->Hint;
    if (const auto* action = dynamic_cast<const TAction*>(Component))
        return Property == tpCaption ? action->Caption() : action->Hint();
    if (Property == tpTextHint) return static_cast<const TCustomEdit*>(Component)->TextHint();
    const auto* control = static_cast<const TControl*>(Component);
    return Property == tpCaption ? control->Caption() : control->Hint();
}

void SetPublishedText(TComponent* Component, TTextProperty Property, const std::wstring& Value)
{
    if (!PublishesText(Component, Property)) return;
    if (auto* item = dynamic_cast<TMenuItem*>(Component)) {
        (Property == tpCaption ? item->Caption : item->Hint) = Value;
    } else if (auto* action = dynamic_cast<TAction*>(Component)) {
        Property == tpCaption ? action->SetCaption(Value) : action->SetHint(Value);
    } else if (Property == tpTextHint) {
        static_cast<TCustomEdit*>(Component)->SetTextHint(Value);
    } else {
        auto* control = static_cast<TControl*>(Component);
        Property == tpCaption ? control->SetCaption(Value) : control->SetHint(Value);
    }
}

TAction* AssignedAction(const TComponent* Component)
{
    if (const auto* item = dynamic_cast<const TMenuItem*>(Component)) return item->Action();
    if (const auto* box = dynamic_cast<const TCheckBox*>(Component)) return box->Action();
    return nullptr;
}
