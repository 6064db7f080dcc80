#pragma once
// Plumbing shared by the toolkit's own .cpp files (not part of its interface).
#include <exception>
#include <string>
#include <vector>

#include "toolkit/Types.h"

class TControl;
class TForm;
class TMenuItem;

namespace toolkit_internal {

// The module instance and the window class that our own windows use.
void* Instance();
const wchar_t* WindowClassName();

// Repaints every form and its children (after a style change).
void RepaintAllForms();

// Forms register and unregister themselves with the screen, in creation order.
void RegisterForm(TForm* Form);
void UnregisterForm(TForm* Form);

// Window handles made and destroyed by the toolkit (leak checks).
void CountHandle(int Delta);

// The message box of the application (owner: the main form's window).
int ShowMessageBox(const std::wstring& Text, const std::wstring& Caption, int Flags);

// An exception that escaped an event handler inside the window procedure.
void HandleException(std::exception_ptr Error);

// Keeps Hot (the mouse is over Control) on WM_MOUSEMOVE and WM_MOUSELEAVE:
// asks for the leave message when the mouse comes in, repaints on each change.
void TrackHot(TControl* Control, const TMessage& Message, bool& Hot);

// Hands a mouse message of Control's window to its form's tooltip, which shows
// the control's hint when the mouse rests on it.
void RelayToolMessage(TForm* Form, TControl* Control, const TMessage& Message);

// Registers or updates the control's tool in its form's tooltip (empty text:
// removes it); true when the control has a tool afterwards. The control relays
// its mouse messages to the tooltip (RelayToolMessage).
bool UpdateToolHint(TForm* Form, TControl* Control, const std::wstring& Text);

// Answers WM_GETOBJECT for the client of a control with an accessible name:
// the system's object for its window, named by the control. False when the
// system's own answer serves.
bool AnswerAccessibleObject(TControl* Control, TMessage& Message);

// Appends the visible sub-items of Item to the system menu Menu (HMENU), with
// pop-up menus for items that have sub-items; the command id of a leaf is its
// position in Commands plus one, times IdStep, plus IdBase.
void FillMenu(void* Menu, const TMenuItem* Item, std::vector<TMenuItem*>& Commands, unsigned IdStep = 1,
              unsigned IdBase = 0);
// Removes every item of the system menu (and destroys its pop-up menus).
void ClearMenu(void* Menu);

} // namespace toolkit_internal
