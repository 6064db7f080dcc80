#pragma once
// A grid of text cells drawn by itself, with fixed (header) rows and columns,
// a current cell or row, column widths the user can drag, and an update
// bracket. It shows its cells from the first one on and has no scroll bars:
// whoever needs scrolling shows a window onto its data in the rows that fit.
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Controls.h"

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4, // accepted for compatibility; one cell or row is selected at a time
    goRowSelect = 1u << 5,   // the whole current row is selected
    goColSizing = 1u << 6,   // column borders in the fixed rows can be dragged
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
using TGridDrawState = unsigned;

using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;

class TStringGrid : public TWinControl {
public:
    explicit TStringGrid(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TStringGrid"; }

    int ColCount() const { return static_cast<int>(FColWidths.size()); }
    void SetColCount(int Value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value); // every column takes it
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int Value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);

    // The current cell; Row is limited to the rows below the fixed ones.
    int Row() const { return FRow; }
    void SetRow(int Value);
    int Col() const { return FCol; }
    void SetCol(int Value);

    // The text of a cell, drawn when DefaultDrawing is on.
    std::wstring Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::wstring& Value);

    // Default drawing fills each cell (fixed, selected or plain colours) and
    // writes its text; OnDrawCell then draws on top with the canvas prepared.
    bool DefaultDrawing = true;
    TDrawCellEvent OnDrawCell;
    TCanvas& Canvas() { return FCanvas; }

    // Between BeginUpdate and the matching EndUpdate changes do not repaint.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    TRect CellRect(int ACol, int ARow) const;
    // The cell under a point of the client area; false when there is none.
    bool MouseToCell(int X, int Y, int& ACol, int& ARow) const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void FontChanged() override;
    void ChangeScale(int FromDpi, int ToDpi) override;

private:
    void Changed();
    void Paint(THandle DC, const TRect& Area);
    void DrawCell(int ACol, int ARow, const TRect& Rect);
    int ColumnEdgeAt(int X, int Y) const; // the column whose right border is under the point, or -1

    std::vector<int> FColWidths;
    int FRowCount = 5;
    int FFixedRows = 1, FFixedCols = 0;
    int FDefaultRowHeight = 24, FDefaultColWidth = 64, FGridLineWidth = 1;
    TScaledLength FScaledRowHeight, FScaledColWidth;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    int FRow = 1, FCol = 0;
    std::vector<std::vector<std::wstring>> FCells; // [row][col], grown on demand
    TCanvas FCanvas;
    int FUpdateCount = 0;
    int FSizingCol = -1, FSizingOffset = 0;
    bool FReportingPaintError = false;
};
