#include "visual/QuillVcl.Common.CenterControl.h"

#include <algorithm>

#include "core/QuillCore.Checked.h"
#include "core/QuillCore.Error.h"
#include "toolkit/Toolkit.h"

void CorrectCtrlPosition(TControl* Ctrl, int Width, int Height)
{
    if (!Ctrl) throw EQuillError(L"CorrectCtrlPosition: Ctrl parameter cannot be nil");
    int w = std::min(Ctrl->Width(), Width);
    int h = std::min(Ctrl->Height(), Height);
    // A negative upper limit (an area smaller than nothing) leaves 0.
    int left = std::max(0, std::min(Ctrl->Left(), CheckedSub(Width, w)));
    int top = std::max(0, std::min(Ctrl->Top(), CheckedSub(Height, h)));
    Ctrl->SetBounds(left, top, w, h);
}

void CorrectFormPositionDesktop(TForm* Form)
{
    if (!Form) throw EQuillError(L"CorrectFormPositionDesktop: Form parameter cannot be nil");
    CorrectCtrlPosition(Form, Screen->DesktopWidth(), Screen->DesktopHeight());
}

void CenterFormOnMainFormMonitor(TForm* Form)
{
    if (!Form) throw EQuillError(L"CenterFormOnMainFormMonitor: Form parameter cannot be nil");
    TForm* mainForm = Application->MainForm();
    TRect area = (mainForm ? mainForm->Monitor() : Screen->PrimaryMonitor()).WorkareaRect;
    int areaWidth = CheckedSub(area.Right, area.Left), areaHeight = CheckedSub(area.Bottom, area.Top);
    int left = CheckedAdd(area.Left, CheckedSub(areaWidth, Form->Width()) / 2);
    int top = CheckedAdd(area.Top, CheckedSub(areaHeight, Form->Height()) / 2);
    Form->SetBounds(left, top, Form->Width(), Form->Height());
}

void CenterChild(TControl* Ctrl, TControl* Parent)
{
    if (!Ctrl) throw EQuillError(L"CenterChild: Ctrl parameter cannot be nil");
    if (!Parent) throw EQuillError(L"CenterChild: Parent parameter cannot be nil");
    int left = std::max(0, CheckedSub(Parent->ClientWidth(), Ctrl->Width()) / 2);
    int top = std::max(0, CheckedSub(Parent->ClientHeight(), Ctrl->Height()) / 2);
    Ctrl->SetBounds(left, top, Ctrl->Width(), Ctrl->Height());
}
