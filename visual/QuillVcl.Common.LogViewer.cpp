#include "visual/QuillVcl.Common.LogViewer.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.FileSave.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.Clipboard.h"
#include "visual/QuillVcl.Common.LogFilter.h"

namespace {

constexpr int kRowHeight = 22;
constexpr int kScrollBarWidth = 12;
constexpr int kTextLeft = 5, kTextTop = 2; // where a cell's text starts inside the cell
constexpr int kWheelLines = 3;
// Posted to the viewer itself: bring rows and scroll bar up to date with the log.
constexpr UINT WM_LOGVIEWER_SYNC = WM_APP + 746;

const wchar_t* const kMessageHeader = L"Message";
const wchar_t* const kTimeHeader = L"Time";

// The style's window colour is what the text rows are drawn on.
bool DarkBackground() { return IsDarkColor(clWindow); }

std::wstring TwoDigits(int Value) { return (Value < 10 ? L"0" : L"") + std::to_wstring(Value); }

// "hh:nn" of a date-time, from its fraction rounded to the millisecond.
std::wstring HourMinute(TDateTime Time)
{
    const double fraction = std::fabs(Time - std::trunc(Time));
    const auto ms = static_cast<long long>(std::llround(fraction * 86400000.0)) % 86400000LL;
    return TwoDigits(static_cast<int>(ms / 3600000)) + L":" + TwoDigits(static_cast<int>(ms / 60000 % 60));
}

// ---- RTF export ----
// The document is written by hand: plain ASCII with every other character as
// a Unicode escape, so that it reads back the same in any RTF reader.

std::string RtfColor(TColor Color)
{
    const uint32_t rgb = ColorToRGB(Color);
    return "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
           std::to_string((rgb >> 16) & 0xFF) + ";";
}

// One message as RTF text. Braces and backslashes are escaped; a blank that
// starts the line or follows a blank, and every control character, go as a
// hex escape (readers fold runs of plain blanks); every character above 126
// goes as a Unicode escape of its UTF-16 unit, in a group of its own so that
// the fallback "?" cannot swallow the text after it.
std::string RtfText(const std::wstring& Msg)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(Msg.size() + 8);
    wchar_t previous = L' ';
    for (wchar_t ch : Msg) {
        if (ch == L'\\' || ch == L'{' || ch == L'}') {
            out += '\\';
            out += static_cast<char>(ch);
        }
        else if (ch < 0x20 || ch == 0x7F || (ch == L' ' && previous == L' ')) {
            out += "\\'";
            out += kHex[(ch >> 4) & 0xF];
            out += kHex[ch & 0xF];
        }
        else if (ch < 0x7F) out += static_cast<char>(ch);
        else out += "{\\u" + std::to_string(static_cast<int16_t>(ch)) + "?}";
        previous = ch;
    }
    return out;
}

} // namespace

TColor Verbosity2Color(TLogVerbLvl Level, bool Dark)
{
    switch (Level) {
    case lvDebug: return RGBColor(0x90, 0x90, 0x90);
    case lvVerbose: return Dark ? RGBColor(0xB0, 0xB0, 0xB0) : RGBColor(0x80, 0x80, 0x80);
    case lvHints: return Dark ? RGBColor(0xC0, 0xC0, 0xC0) : RGBColor(0x70, 0x70, 0x70);
    case lvInfos: return Dark ? RGBColor(0xFF, 0xFF, 0xFF) : RGBColor(0x00, 0x00, 0x00);
    case lvImportant: return Dark ? RGBColor(0xFF, 0xCC, 0x99) : RGBColor(0xCC, 0x99, 0x00);
    case lvWarnings: return RGBColor(0xFF, 0x78, 0x00);
    case lvErrors: return RGBColor(0xFF, 0x00, 0x00);
    }
    throw EQuillError(L"Verbosity2Color: Invalid log verbosity level");
}

// ---------------------------------------------------------------- THackGrid

int THackGrid::CalculateColWidth(int ATextLength, const std::wstring& ACaption)
{
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(Font());
    const int overhang = canvas.FontOverhang();
    const int digits = ATextLength * (canvas.TextWidth(L"0") - overhang) + overhang;
    return std::max(digits, canvas.TextWidth(ACaption)) + ScaleValue(4);
}

// ---------------------------------------------------------------- TLogViewer

TLogViewer::TLogViewer(TComponent* AOwner) : TPanel(AOwner)
{
    SetBevelOuter(bvNone);
    FRamLog = new TRamLog(true, this, false);

    FScrollBar = new TScrollBar(this);
    FScrollBar->SetKind(sbVertical);
    FScrollBar->SetWidth(kScrollBarWidth);
    FScrollBar->SetAlign(alRight);
    FScrollBar->SetVisible(false);
    FScrollBar->SetParams(0, 0, 0);
    FScrollBar->OnChange = [this](TObject* Sender) { ScrollBarChange(Sender); };
    FScrollBar->SetParent(this);

    FGrid = new THackGrid(this);
    FGrid->SetAlign(alClient);
    FGrid->SetRowCount(1);
    FGrid->SetColCount(1);
    FGrid->SetFixedRows(0);
    FGrid->SetDefaultRowHeight(kRowHeight);
    FGrid->SetOptions((FGrid->Options() & ~goRangeSelect) | goColSizing | goRowSelect);
    FGrid->OnDrawCell = [this](TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
        GridDrawCell(Sender, ACol, ARow, Rect, State);
    };
    FGrid->SetAccessibleName(L"Log");
    FGrid->SetParent(this);
}

TLogViewer::~TLogViewer()
{
    MarkDestroying();
    if (FOwnRamLog) delete FRamLog;
    FRamLog = nullptr;
}

void TLogViewer::CreateWnd()
{
    TPanel::CreateWnd();
    FSyncPosted = false; // an update posted to a window of before went with it
    UpdateRowCount();
    UpdateColumns();
    if (AutoScroll) ScrollToBottom(); // a window made late opens on the newest lines
}

void TLogViewer::Resize()
{
    TPanel::Resize();
    if (!IsDestroying()) UpdateColumns();
}

void TLogViewer::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LOGVIEWER_SYNC) {
        FSyncPosted = false;
        UpdateRowCount();
        if (AutoScroll) ScrollToBottom();
        Message.Result = 0;
        return;
    }
    // The wheel over the grid reaches us (the grid passes it on to its parent).
    if (Message.Msg == WM_MOUSEWHEEL && FScrollBar->Visible()) {
        const int notches = GET_WHEEL_DELTA_WPARAM(Message.WParam) / WHEEL_DELTA;
        FScrollBar->SetPosition(FScrollBar->Position() - notches * kWheelLines);
        Message.Result = 0;
        return;
    }
    TPanel::WndProc(Message);
}

void TLogViewer::AssignExternalRamLog(TRamLog* ExternalLog)
{
    Assert(ExternalLog != nullptr, L"AssignExternalRamLog: ExternalLog parameter cannot be nil");
    if (FOwnRamLog) delete FRamLog;
    FOwnRamLog = false;
    FRamLog = ExternalLog;
    ForgetIndex(); // another log: read it from the start
    FRamLog->RegisterLogObserver(this);
    Populate();
}

void TLogViewer::ForgetIndex()
{
    FFilteredIndices.clear();
    FFilteredRowCount = 0;
    FIndexedCount = 0;
    FFirstIndexed = FLastIndexed = nullptr;
}

void TLogViewer::RebuildFilter()
{
    ForgetIndex();
    UpdateFilter();
}

// Reads the lines added since the last call into the index list. When the log
// no longer starts and continues with the lines read before (it was cleared,
// or loaded), the list is built again from the first line.
void TLogViewer::UpdateFilter()
{
    if (!FRamLog || !FRamLog->Lines) {
        FFilteredIndices.clear();
        FFilteredRowCount = 0;
        return;
    }
    TAbstractLogLines& lines = *FRamLog->Lines;
    const int32_t count = lines.Count();
    const bool onlyAppended = FIndexedCount == 0 ||
        (count >= FIndexedCount && lines.getItem(0) == FFirstIndexed && lines.getItem(FIndexedCount - 1) == FLastIndexed);
    if (!onlyAppended) {
        FFilteredIndices.clear();
        FIndexedCount = 0;
    }
    for (int32_t i = FIndexedCount; i < count; ++i)
        if (PassesVerbosity(lines.getItem(i)->Level, FVerbosity)) FFilteredIndices.push_back(i);
    FIndexedCount = count;
    FFirstIndexed = count > 0 ? lines.getItem(0) : nullptr;
    FLastIndexed = count > 0 ? lines.getItem(count - 1) : nullptr;
    FFilteredRowCount = static_cast<int32_t>(FFilteredIndices.size());
}

// The index list follows the log at once. Rows, scroll bar and scrolling
// follow once the message loop runs again (before anything is painted), for
// all the lines added meanwhile together: a burst of lines costs one update
// of the windows, not one per line.
void TLogViewer::Populate()
{
    if (!FRamLog) return;
    UpdateFilter();
    if (!HandleAllocated() || FSyncPosted) return;
    FSyncPosted = PostMessageW(static_cast<HWND>(Handle()), WM_LOGVIEWER_SYNC, 0, 0) != 0;
    if (!FSyncPosted) { // no room in the queue: update now
        UpdateRowCount();
        if (AutoScroll) ScrollToBottom();
    }
}

void TLogViewer::PopUpWindow()
{
    TForm* form = ParentForm();
    if (!form) return;
    if (!form->Visible()) form->Show();
    if (form->WindowState() == wsMinimized) form->SetWindowState(wsNormal);
    form->BringToFront();
    if (form->HandleAllocated()) SetForegroundWindow(static_cast<HWND>(form->Handle()));
}

void TLogViewer::Clear()
{
    Assert(FRamLog != nullptr, L"Clear: RamLog not assigned!");
    FGrid->SetRowCount(1);
    FRamLog->Clear();
    UpdateColumns();
}

int32_t TLogViewer::Count()
{
    if (!FRamLog) return 0;
    return FRamLog->Count(FVerbosity > lvDebug, FVerbosity);
}

void TLogViewer::UpdateRowCount()
{
    Assert(FRamLog != nullptr, L"RamLog not assigned!");
    if (!HandleAllocated()) return;
    FGrid->BeginUpdate();
    // The index list holds exactly the lines passing the verbosity.
    FFilteredRowCount = static_cast<int32_t>(FFilteredIndices.size());
    const int visibleRows = std::max(1, ClientHeight() / FGrid->DefaultRowHeight() - 1);
    FGrid->SetRowCount(visibleRows + 1);
    FGrid->SetFixedRows(1);
    FGrid->SetColCount(FShowDate || FShowTime ? 2 : 1);
    if (visibleRows < FFilteredRowCount) {
        FScrollBar->SetMax(FFilteredRowCount - visibleRows);
        ChangeScrollBarVisibility(true);
    }
    else {
        FScrollBar->SetParams(0, 0, 0);
        ChangeScrollBarVisibility(false);
    }
    FScrollBar->LargeChange = visibleRows;
    FGrid->EndUpdate();
}

void TLogViewer::ScrollToBottom()
{
    FScrollBar->SetPosition(std::max(0, FFilteredRowCount - (FGrid->RowCount() - 1)));
}

void TLogViewer::ScrollBarChange(TObject*)
{
    if (FGrid->UpdateCount() == 0) FGrid->Invalidate();
}

void TLogViewer::ChangeScrollBarVisibility(bool aVisible)
{
    if (FScrollBar->Visible() == aVisible) return;
    FScrollBar->SetVisible(aVisible);
    UpdateColumns();
}

std::wstring TLogViewer::TimeCellText(TDateTime Time) const
{
    std::wstring text;
    if (FShowDate) text = DateToStr(Time);
    if (FShowTime) text += L" " + HourMinute(Time);
    return text;
}

void TLogViewer::UpdateColumns()
{
    const int width = FGrid->ClientWidth();
    if (FGrid->ColCount() == 1) {
        FGrid->SetColWidths(0, width);
        return;
    }
    const std::wstring sample = TimeCellText(platform::Now());
    const int first = FGrid->CalculateColWidth(static_cast<int>(sample.size()), sample);
    FGrid->SetColWidths(0, first);
    FGrid->SetColWidths(1, width - first - FGrid->GridLineWidth());
}

void TLogViewer::SetShowDate(bool Value)
{
    if (Value == FShowDate) return;
    FShowDate = Value;
    UpdateRowCount();
    UpdateColumns();
}

void TLogViewer::SetShowTime(bool Value)
{
    if (Value == FShowTime) return;
    FShowTime = Value;
    UpdateRowCount();
    UpdateColumns();
}

void TLogViewer::SetVerbosity(TLogVerbLvl Value)
{
    // A linked filter whose bar does not reach the level: the viewer shows
    // what the bar and its label say.
    if (auto* filter = dynamic_cast<TLogVerbFilter*>(FVerbTrackBar))
        Value = static_cast<TLogVerbLvl>(
            std::clamp(static_cast<int>(Value), filter->TrackBar()->Min(), filter->TrackBar()->Max()));
    if (Value == FVerbosity) return;
    FVerbosity = Value;
    RebuildFilter();
    if (auto* filter = dynamic_cast<TLogVerbFilter*>(FVerbTrackBar))
        if (filter->Verbosity() != Value) filter->SetVerbosity(Value);
    if (OnVerbChanged) OnVerbChanged(this);
    UpdateRowCount();
}

PLogLine TLogViewer::LineAtDrawRow(int ARow)
{
    const int32_t p = ARow + FScrollBar->Position() - 1;
    if (!FRamLog || ARow < 1 || FFilteredRowCount == 0 || p < 0 || p >= static_cast<int32_t>(FFilteredIndices.size()))
        return nullptr;
    // A store emptied behind the viewer's back (the size cap, another thread)
    // shows blank rows until the notification comes.
    const int32_t index = FFilteredIndices[static_cast<size_t>(p)];
    return index < 0 || index >= FRamLog->Lines->Count() ? nullptr : FRamLog->Lines->getItem(index);
}

std::wstring TLogViewer::CellText(int ACol, int ARow)
{
    if (ACol > 1) throw EQuillError(L"GridDrawCell: Invalid column index");
    const bool messageColumn = FGrid->ColCount() == 1 || ACol == 1;
    if (ARow == 0) return messageColumn ? kMessageHeader : kTimeHeader;
    const PLogLine line = LineAtDrawRow(ARow);
    if (!line) return L"";
    return messageColumn ? line->Msg() : TimeCellText(line->Time);
}

void TLogViewer::GridDrawCell(TObject*, int ACol, int ARow, const TRect& Rect, TGridDrawState)
{
    TCanvas& canvas = FGrid->Canvas();
    const PLogLine line = ARow > 0 ? LineAtDrawRow(ARow) : nullptr;
    if (!FGrid->DefaultDrawing || IsLoading() || (ARow > 0 && !line)) {
        canvas.FillRect(Rect);
        return;
    }
    const std::wstring text = CellText(ACol, ARow);
    if (line) canvas.Font().SetColor(Verbosity2Color(line->Level, DarkBackground()));
    canvas.TextRect(Rect, Rect.Left + ScaleValue(kTextLeft), Rect.Top + ScaleValue(kTextTop), text);
}

int32_t TLogViewer::filteredRow(int Row)
{
    Assert(FRamLog != nullptr, L"filteredRow: RamLog not assigned");
    Assert(FRamLog->Lines != nullptr, L"filteredRow: RamLog.Lines not assigned");
    return FRamLog->Lines->Row2FilteredRow(Row + FScrollBar->Position() - 1, FVerbosity);
}

PLogLine TLogViewer::LineAtRow(int Row)
{
    if (!FRamLog) return nullptr;
    const int32_t index = filteredRow(Row);
    if (index < 0 || index >= FRamLog->Lines->Count()) return nullptr;
    return FRamLog->Lines->getItem(index);
}

void TLogViewer::CopyAll()
{
    StringToClipboard(FRamLog ? FRamLog->GetAsText() : L"No RAM log assigned!", 20);
}

void TLogViewer::CopyVisible()
{
    std::wstring text;
    for (int row = 1; row < FGrid->RowCount(); ++row)
        if (PLogLine line = LineAtRow(row)) text += line->Msg() + L"\r\n";
    StringToClipboard(text, 20);
}

void TLogViewer::CopyCurLine()
{
    const int row = FGrid->Row();
    if (row < 1) return;
    if (PLogLine line = LineAtRow(row)) StringToClipboard(line->Msg(), 20);
}

void TLogViewer::SaveAsRtf(const std::wstring& FullPath)
{
    Assert(!FullPath.empty(), L"SaveAsRtf: FullPath parameter cannot be empty");
    Assert(FRamLog != nullptr, L"SaveAsRtf: RamLog is not assigned");

    // Colour table: entry 1 + level for each level. The document is read on
    // paper-white, so it takes the colours for a bright background.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss " +
                      std::string("Segoe UI") + ";}}\n{\\colortbl ;";
    for (int level = static_cast<int>(lvDebug); level <= static_cast<int>(lvErrors); ++level)
        rtf += RtfColor(Verbosity2Color(static_cast<TLogVerbLvl>(level), false));
    rtf += "}\n\\viewkind4\\pard\\f0\\fs20\n";
    TAbstractLogLines& lines = *FRamLog->Lines;
    const int32_t count = lines.Count();
    for (int32_t i = 0; i < count; ++i) {
        const PLogLine line = lines.getItem(i);
        const int level = static_cast<int>(line->Level);
        // A level outside the table keeps the document's default colour.
        rtf += "{\\cf" + std::to_string(level <= static_cast<int>(lvErrors) ? level + 1 : 0);
        if (line->Bold) rtf += "\\b";
        rtf += " " + RtfText(line->Msg()) + "}\\par\n";
    }
    rtf += "}\n";

    // A failure leaves no half-written file, and reaches the caller.
    try {
        SaveWholeFile(FullPath, rtf);
    } catch (const EInOutError& e) {
        throw EInOutError(L"Cannot save the log to " + FullPath + L"\r\n" + e.Message());
    }
}
