#pragma once
// A toggle switch: an on/off slider with its state's caption beside it. It is a
// button of the system's BUTTON class that we draw, so it is found and
// pressed like any button (a click or Space flips it).
#include "toolkit/Controls.h"

enum TToggleSwitchState { tssOff, tssOn };

class TToggleSwitch : public TWinControl {
public:
    explicit TToggleSwitch(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TToggleSwitch"; }
    TToggleSwitchState State() const { return FState; }
    // Every change of State, also from code, runs Click.
    void SetState(TToggleSwitchState Value);
    bool IsOn() const { return FState == tssOn; }
    void Toggle() { SetState(IsOn() ? tssOff : tssOn); }
    // The captions shown beside the switch in each state.
    std::wstring CaptionOn = L"On";
    std::wstring CaptionOff = L"Off";

protected:
    void CreateParams(TCreateParams& Params) override;
    bool ReflectedMessage(TMessage& Message) override;

private:
    void Draw(void* DrawItem);
    TToggleSwitchState FState = tssOff;
};
