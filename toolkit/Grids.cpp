#include "toolkit/Grids.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "core/QuillCore.Error.h"
#include "toolkit/Internal.h"

namespace {
HWND H(THandle h) { return static_cast<HWND>(h); }
constexpr int kSizingSlack = 3;  // pixels beside a column border that grab it
constexpr int kMinColWidth = 4;
} // namespace

TStringGrid::TStringGrid(TComponent* AOwner) : TWinControl(AOwner), FColWidths(5, 64)
{
    SetBoundsFields(0, 0, 320, 120);
    SetColor(clWindow);
    SetTabStop(true);
    FCanvas.Font().Assign(Font());
}

void TStringGrid::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= WS_TABSTOP;
}

void TStringGrid::FontChanged()
{
    TWinControl::FontChanged();
    FCanvas.Font().Assign(Font());
}

void TStringGrid::Changed()
{
    if (FUpdateCount == 0) Invalidate();
}

void TStringGrid::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0) Invalidate();
}

void TStringGrid::SetColCount(int Value)
{
    Value = std::max(1, Value);
    FColWidths.resize(static_cast<size_t>(Value), FDefaultColWidth);
    FFixedCols = std::min(FFixedCols, Value - 1);
    FCol = std::clamp(FCol, FFixedCols, Value - 1);
    Changed();
}

void TStringGrid::SetRowCount(int Value)
{
    FRowCount = std::max(1, Value);
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
    Changed();
}

void TStringGrid::SetFixedRows(int Value)
{
    FFixedRows = std::clamp(Value, 0, FRowCount - 1);
    FRow = std::max(FRow, FFixedRows);
    Changed();
}

void TStringGrid::SetFixedCols(int Value)
{
    FFixedCols = std::clamp(Value, 0, ColCount() - 1);
    FCol = std::max(FCol, FFixedCols);
    Changed();
}

void TStringGrid::SetDefaultRowHeight(int Value)
{
    FDefaultRowHeight = std::max(1, Value);
    Changed();
}

void TStringGrid::ChangeScale(int FromDpi, int ToDpi)
{
    TWinControl::ChangeScale(FromDpi, ToDpi);
    FDefaultRowHeight = FScaledRowHeight.Rescale(FDefaultRowHeight, FromDpi, ToDpi);
    FDefaultColWidth = FScaledColWidth.Rescale(FDefaultColWidth, FromDpi, ToDpi);
    for (int& width : FColWidths) width = ScaleLength(width, ToDpi, FromDpi);
    Changed();
}

void TStringGrid::SetDefaultColWidth(int Value)
{
    FDefaultColWidth = std::max(0, Value);
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    Changed();
}

int TStringGrid::ColWidths(int ACol) const
{
    if (ACol < 0 || ACol >= ColCount()) throw ERangeError(L"Grid index out of range (" + std::to_wstring(ACol) + L")");
    return FColWidths[static_cast<size_t>(ACol)];
}

void TStringGrid::SetColWidths(int ACol, int Value)
{
    ColWidths(ACol); // checks the index
    FColWidths[static_cast<size_t>(ACol)] = std::max(0, Value);
    Changed();
}

void TStringGrid::SetGridLineWidth(int Value)
{
    FGridLineWidth = std::max(0, Value);
    Changed();
}

void TStringGrid::SetOptions(TGridOptions Value)
{
    FOptions = Value;
    Changed();
}

void TStringGrid::SetRow(int Value)
{
    Value = std::clamp(Value, FFixedRows, FRowCount - 1);
    if (Value == FRow) return;
    FRow = Value;
    Changed();
}

void TStringGrid::SetCol(int Value)
{
    Value = std::clamp(Value, FFixedCols, ColCount() - 1);
    if (Value == FCol) return;
    FCol = Value;
    Changed();
}

std::wstring TStringGrid::Cells(int ACol, int ARow) const
{
    if (ARow < 0 || static_cast<size_t>(ARow) >= FCells.size()) return L"";
    const auto& row = FCells[static_cast<size_t>(ARow)];
    if (ACol < 0 || static_cast<size_t>(ACol) >= row.size()) return L"";
    return row[static_cast<size_t>(ACol)];
}

void TStringGrid::SetCells(int ACol, int ARow, const std::wstring& Value)
{
    if (ACol < 0 || ARow < 0) throw ERangeError(L"Grid index out of range");
    if (FCells.size() <= static_cast<size_t>(ARow)) FCells.resize(static_cast<size_t>(ARow) + 1);
    auto& row = FCells[static_cast<size_t>(ARow)];
    if (row.size() <= static_cast<size_t>(ACol)) row.resize(static_cast<size_t>(ACol) + 1);
    row[static_cast<size_t>(ACol)] = Value;
    Changed();
}

TRect TStringGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= FRowCount) return {0, 0, 0, 0};
    int x = 0;
    for (int c = 0; c < ACol; ++c) x += FColWidths[static_cast<size_t>(c)] + FGridLineWidth;
    int y = ARow * (FDefaultRowHeight + FGridLineWidth);
    return {x, y, x + FColWidths[static_cast<size_t>(ACol)], y + FDefaultRowHeight};
}

bool TStringGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = ARow = -1;
    if (X < 0 || Y < 0) return false;
    int row = Y / (FDefaultRowHeight + FGridLineWidth);
    if (row >= FRowCount) return false;
    int x = 0;
    for (int c = 0; c < ColCount(); ++c) {
        x += FColWidths[static_cast<size_t>(c)] + FGridLineWidth;
        if (X < x) {
            ACol = c;
            ARow = row;
            return true;
        }
    }
    return false;
}

int TStringGrid::ColumnEdgeAt(int X, int Y) const
{
    if (!(FOptions & goColSizing) || Y >= FFixedRows * (FDefaultRowHeight + FGridLineWidth)) return -1;
    int x = 0;
    for (int c = 0; c < ColCount(); ++c) {
        x += FColWidths[static_cast<size_t>(c)];
        if (std::abs(X - x) <= kSizingSlack) return c;
        x += FGridLineWidth;
    }
    return -1;
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& Rect)
{
    TGridDrawState state = 0;
    if (ARow < FFixedRows || ACol < FFixedCols) state |= gdFixed;
    else if (ARow == FRow && ((FOptions & goRowSelect) || ACol == FCol)) {
        state |= gdSelected;
        if (Focused()) state |= gdFocused;
    }
    if (DefaultDrawing) {
        TColor text = Font().Color();
        if (state & gdFixed) FCanvas.SetBrushColor(clBtnFace);
        else if (state & gdSelected) {
            FCanvas.SetBrushColor(clHighlight);
            text = clHighlightText;
        }
        else FCanvas.SetBrushColor(EffectiveColor());
        FCanvas.Font().SetColor(text);
        FCanvas.TextRect(Rect, Rect.Left + 2, Rect.Top + 2, Cells(ACol, ARow));
    }
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, Rect, state);
}

void TStringGrid::Paint(THandle DC, const TRect& Area)
{
    FCanvas.SetHandle(DC);
    const TColor lines = clBtnShadow;
    // The lines show through the gaps between the cells; the rest is background.
    FCanvas.SetBrushColor(EffectiveColor());
    FCanvas.FillRect(Area);
    TRect last = CellRect(ColCount() - 1, FRowCount - 1);
    FCanvas.SetBrushColor(lines);
    FCanvas.FillRect({0, 0, std::min(Area.Right, last.Right + FGridLineWidth), std::min(Area.Bottom, last.Bottom + FGridLineWidth)});
    int y = 0;
    for (int r = 0; r < FRowCount && y < Area.Bottom; ++r, y += FDefaultRowHeight + FGridLineWidth) {
        if (y + FDefaultRowHeight <= Area.Top) continue;
        int x = 0;
        for (int c = 0; c < ColCount() && x < Area.Right; ++c) {
            int w = FColWidths[static_cast<size_t>(c)];
            if (x + w > Area.Left) DrawCell(c, r, {x, y, x + w, y + FDefaultRowHeight});
            x += w + FGridLineWidth;
        }
    }
    FCanvas.SetHandle(nullptr);
}

void TStringGrid::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        Message.Result = 1; // the paint covers everything
        return;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(H(FHandle), &ps);
        TRect area{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
        // A cell that cannot be drawn must not leave the paint half done.
        std::exception_ptr error;
        auto paint = [&](HDC target) {
            try {
                Paint(target, area);
            }
            catch (...) {
                error = std::current_exception();
                FCanvas.SetHandle(nullptr);
            }
        };
        if (DoubleBuffered() && area.Width() > 0 && area.Height() > 0) {
            HDC mem = CreateCompatibleDC(dc);
            HBITMAP bmp = CreateCompatibleBitmap(dc, area.Width(), area.Height());
            HGDIOBJ old = SelectObject(mem, bmp);
            SetViewportOrgEx(mem, -area.Left, -area.Top, nullptr);
            paint(mem);
            SetViewportOrgEx(mem, 0, 0, nullptr);
            BitBlt(dc, area.Left, area.Top, area.Width(), area.Height(), mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteObject(bmp);
            DeleteDC(mem);
        }
        else paint(dc);
        EndPaint(H(FHandle), &ps);
        Message.Result = 0;
        // Reported once: the paints that the error box itself causes stay quiet.
        if (error && !FReportingPaintError) {
            FReportingPaintError = true;
            toolkit_internal::HandleException(error);
            FReportingPaintError = false;
        }
        return;
    }
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(); // the selection shows the focus
        break;
    case WM_KEYDOWN:
        switch (Message.WParam) {
        case VK_UP: SetRow(FRow - 1); return;
        case VK_DOWN: SetRow(FRow + 1); return;
        case VK_HOME: SetRow(FFixedRows); return;
        case VK_END: SetRow(FRowCount - 1); return;
        case VK_LEFT: SetCol(FCol - 1); return;
        case VK_RIGHT: SetCol(FCol + 1); return;
        default: break;
        }
        break;
    case WM_SETCURSOR: {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(H(FHandle), &pt);
        if (LOWORD(Message.LParam) == HTCLIENT && (FSizingCol >= 0 || ColumnEdgeAt(pt.x, pt.y) >= 0)) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            Message.Result = TRUE;
            return;
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
        if (GetFocus() != H(FHandle)) SetFocus();
        int edge = Message.Msg == WM_LBUTTONDOWN ? ColumnEdgeAt(x, y) : -1;
        if (edge >= 0) {
            FSizingCol = edge;
            FSizingOffset = x - FColWidths[static_cast<size_t>(edge)];
            SetCapture(H(FHandle));
        }
        else {
            int c, r;
            if (MouseToCell(x, y, c, r) && r >= FFixedRows) {
                BeginUpdate();
                SetRow(r);
                if (c >= FFixedCols) SetCol(c);
                EndUpdate();
            }
        }
        Message.Result = 0;
        if (Message.Msg == WM_RBUTTONDOWN) break; // the context menu follows
        return;
    }
    case WM_MOUSEMOVE:
        if (FSizingCol >= 0) {
            SetColWidths(FSizingCol, std::max(kMinColWidth, GET_X_LPARAM(Message.LParam) - FSizingOffset));
            Update();
            Message.Result = 0;
            return;
        }
        break;
    case WM_LBUTTONUP:
        if (FSizingCol >= 0) ReleaseCapture();
        break;
    case WM_CAPTURECHANGED:
        FSizingCol = -1;
        break;
    default:
        break;
    }
    TWinControl::WndProc(Message);
}
