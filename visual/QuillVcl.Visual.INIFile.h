#pragma once
// TIniFileVCL: the form persistence that forms use. It saves and restores what
// TIniFileApp does and the program's own control kinds: the path edit box
// (its path), the split and the floating-point spin edits (their values), the
// log viewer (its verbosity) and the list box (its first selected item).
#include "visual/QuillVcl.Common.IniFile.h"

class TIniFileVCL : public TIniFileApp {
public:
    using TIniFileApp::TIniFileApp;
    bool IsSupported(TComponent* Comp) override;
    bool WriteComp(TComponent* Comp) override;
    bool ReadComp(TComponent* Comp) override;
};
