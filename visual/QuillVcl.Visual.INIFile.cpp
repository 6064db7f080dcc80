#include "visual/QuillVcl.Visual.INIFile.h"

#include <algorithm>

#include "core/QuillCore.Error.h"
#include "visual/QuillVcl.Common.LogViewer.h"
#include "visual/QuillVcl.Visual.FileListBox.h"
#include "visual/QuillVcl.Visual.FloatSpinEdit.h"
#include "visual/QuillVcl.Visual.ListBox.h"
#include "visual/QuillVcl.Visual.PathEdit.h"
#include "visual/QuillVcl.Visual.SpinEdit.h"
#include "visual/QuillVcl.Visual.SpinEditDelayed.h"

namespace {

std::wstring SectionOf(TComponent* Comp) { return Comp->Owner() ? Comp->Owner()->Name() : L""; }

[[noreturn]] void Unsupported(TComponent* Comp)
{
    throw EQuillError(L"Unsupported control: " + Comp->ClassName() + L", " + Comp->Name());
}

} // namespace

bool TIniFileVCL::IsSupported(TComponent* Comp)
{
    return TIniFileApp::IsSupported(Comp) || Is<TPrismSpinEditSplit>(Comp) || Is<TPrismPathEdit>(Comp) ||
           Is<TFloatSpinEdit>(Comp) || Is<TPrismFileList>(Comp) || Is<TPrismListBox>(Comp) ||
           Is<TPrismSpinEditD>(Comp) || Is<TLogViewer>(Comp);
}

bool TIniFileVCL::WriteComp(TComponent* Comp)
{
    if (TIniFileApp::WriteComp(Comp)) return true;
    const std::wstring section = SectionOf(Comp);
    const std::wstring& key = Comp->Name();
    if (auto* path = dynamic_cast<TPrismPathEdit*>(Comp))
        WriteString(section, key, path->Path());
    else if (auto* split = dynamic_cast<TPrismSpinEditSplit*>(Comp))
        WriteInteger(section, key, split->Value());
    else if (auto* floatSpin = dynamic_cast<TFloatSpinEdit*>(Comp))
        WriteFloat(section, key, floatSpin->Value());
    else if (auto* viewer = dynamic_cast<TLogViewer*>(Comp))
        WriteInteger(section, key, static_cast<int>(viewer->Verbosity()));
    else if (auto* list = dynamic_cast<TPrismListBox*>(Comp))
        WriteInteger(section, key, list->SelectedItemI());
    else
        Unsupported(Comp);
    return false;
}

bool TIniFileVCL::ReadComp(TComponent* Comp)
{
    Assert(!Comp->Name().empty(), L"TIniFileVCL-The control has no name! Class: " + Comp->ClassName());
    if (TIniFileApp::ReadComp(Comp)) return true;
    const std::wstring section = SectionOf(Comp);
    const std::wstring& key = Comp->Name();
    if (!ValueExists(section, key)) return false;
    if (auto* viewer = dynamic_cast<TLogViewer*>(Comp)) {
        const int level = ReadInteger(section, key, 0);
        // A level that no longer exists leaves the viewer as it is.
        if (level >= static_cast<int>(TLogVerbLvl::lvDebug) && level <= static_cast<int>(TLogVerbLvl::lvErrors)) viewer->SetVerbosity(static_cast<TLogVerbLvl>(level));
    } else if (auto* floatSpin = dynamic_cast<TFloatSpinEdit*>(Comp)) {
        floatSpin->SetValue(ReadFloat(section, key, 0));
    } else if (auto* split = dynamic_cast<TPrismSpinEditSplit*>(Comp)) {
        split->SetValue(ReadInteger(section, key, 0));
    } else if (auto* path = dynamic_cast<TPrismPathEdit*>(Comp)) {
        path->SetPath(ReadString(section, key, L""));
    } else if (auto* list = dynamic_cast<TPrismListBox*>(Comp)) {
        if (list->Items().Count() > 0) {
            const int index = std::clamp(ReadInteger(section, key, 0), 0, list->Items().Count() - 1);
            list->SetItemIndex(index);
            if (list->MultiSelect()) list->SetSelected(index, true);
        }
    } else {
        Unsupported(Comp);
    }
    return false;
}
