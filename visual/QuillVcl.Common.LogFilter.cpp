#include "visual/QuillVcl.Common.LogFilter.h"

#include "visual/QuillVcl.Common.Dialogs.h"

namespace {
std::wstring VerbosityCaption(TLogVerbLvl Level) { return L"Verbosity: " + Verbosity2String(Level); }
} // namespace

// The whole setup happens here, before any link to a viewer, so that linking
// one always leaves the bar, the label and the viewer in agreement.
TLogVerbFilter::TLogVerbFilter(TComponent* AOwner) : TPanel(AOwner)
{
    SetBounds(Left(), Top(), 260, 27);
    SetBevelOuter(bvNone);
    SetAlignWithMargins(true);

    VerboLabel = new TLabel(this);
    VerboLabel->SetAutoSize(false);
    VerboLabel->SetWidth(130);
    VerboLabel->SetAlign(alLeft);
    VerboLabel->SetLayout(tlCenter);
    VerboLabel->SetAlignment(taCenter);
    VerboLabel->SetHint(L"Log verbosity\r\n(Hide all messages below this level.)");
    VerboLabel->SetCaption(VerbosityCaption(lvInfos));
    VerboLabel->SetParent(this);

    FTrackBar = new TTrackBar(this);
    FTrackBar->SetName(L"VerbosityTrackbar");
    FTrackBar->SetRange(FShowDebugMsg ? 0 : 1, static_cast<int>(lvErrors));
    FTrackBar->SetPosition(static_cast<int>(lvInfos));
    FTrackBar->SetHint(L"Hide all messages below this level");
    FTrackBar->SetAccessibleName(L"Log verbosity");
    FTrackBar->SetAlign(alRight);
    FTrackBar->SetWidth(120);
    FTrackBar->SetParent(this);
    FTrackBar->OnChange = [this](TObject* Sender) { TrackBarChange(Sender); };
}

void TLogVerbFilter::TrackBarChange(TObject*)
{
    if (IsLoading()) return;
    if (!FLog) {
        MessageError(L"No log assigned!");
        return;
    }
    const TLogVerbLvl level = Verbosity();
    FLog->SetVerbosity(level);
    VerboLabel->SetCaption(VerbosityCaption(level));
    FLog->Populate();
}

void TLogVerbFilter::Loaded()
{
    TPanel::Loaded();
    if (FLog)
        TrackBarChange(this);
    else
        VerboLabel->SetCaption(VerbosityCaption(Verbosity()));
}

void TLogVerbFilter::SetLog(TLogViewer* Value)
{
    FLog = Value;
    if (!FLog) return;
    SetVerbosity(FLog->Verbosity());
    VerboLabel->SetCaption(VerbosityCaption(Verbosity())); // also when the bar did not move
    FLog->RegisterVerbFilter(this);
    FLog->SetVerbosity(FLog->Verbosity()); // a level below the bar's reach becomes the bar's
}

void TLogVerbFilter::SetShowDebugMsg(bool Value)
{
    FShowDebugMsg = Value;
    FTrackBar->SetMin(Value ? 0 : 1);
}
