#pragma once
// The texts a component publishes for translation: its Caption, Hint and
// TextHint, each only where its class publishes it, and the action it may take
// its texts from. One small table (Published.cpp) says which class publishes
// which; a class missing from it publishes what its nearest listed ancestor does.
#include <string>

#include "toolkit/Classes.h"

class TAction;

enum TTextProperty { tpHint, tpTextHint, tpCaption };

// The property's name as language files key it ("Hint", "TextHint", "Caption").
const wchar_t* TextPropertyName(TTextProperty Property);

bool PublishesText(const TComponent* Component, TTextProperty Property);

// The text; empty when the class does not publish the property.
std::wstring GetPublishedText(const TComponent* Component, TTextProperty Property);
// Sets the text; nothing when the class does not publish the property.
void SetPublishedText(TComponent* Component, TTextProperty Property, const std::wstring& Value);

// The action assigned to a component that publishes "Action"; nullptr otherwise.
TAction* AssignedAction(const TComponent* Component);
