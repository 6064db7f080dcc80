#pragma once
// TIniFileVCL: the form persistence that forms use. It will extend TIniFileApp
// with the program's own control kinds (path edit, spin edits, log viewer,
// list box) as those controls arrive; until then it saves what TIniFileApp saves.
#include "visual/QuillVcl.Common.IniFile.h"

class TIniFileVCL : public TIniFileApp {
public:
    using TIniFileApp::TIniFileApp;
};
