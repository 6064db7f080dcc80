#pragma once
// TLogVerbFilter: a label and a track bar from Debug (or Verbose) to Errors;
// moving the bar sets the verbosity of the log viewer it is linked to.
#include <string>

#include "visual/QuillVcl.Common.LogViewer.h"

class TLogVerbFilter : public TPanel {
public:
    explicit TLogVerbFilter(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TLogVerbFilter"; }

    bool ShowDebugMsg() const { return FShowDebugMsg; }
    void SetShowDebugMsg(bool Value); // the bar then reaches down to Debug
    TTrackBar* TrackBar() const { return FTrackBar; }
    TLogVerbLvl Verbosity() const { return static_cast<TLogVerbLvl>(FTrackBar->Position()); }
    void SetVerbosity(TLogVerbLvl Value) { FTrackBar->SetPosition(static_cast<int>(Value)); }
    TLogViewer* Log() const { return FLog; }
    // Links the viewer (not owned) and moves the bar to its verbosity.
    void SetLog(TLogViewer* Value);

    TLabel* VerboLabel;
    void TrackBarChange(TObject* Sender);
    // Bar moves are ignored while the owning form is built; once it has
    // loaded, the label and the viewer take the bar's level.
    void Loaded() override;

private:
    TLogViewer* FLog = nullptr;
    TTrackBar* FTrackBar;
    bool FShowDebugMsg = false;
};
