#pragma once
// Fonts, pictures and colour helpers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/QuillCore.INIFile.h" // TFontStyle and TFontStyles, shared with the settings
#include "toolkit/Types.h"

constexpr int DEFAULT_CHARSET_VALUE = 1;

// A font description. Height follows the usual convention: negative = the
// character height in pixels (what "Calibri at 15 pixels" means), positive =
// the cell height. Size is in points at the font's PixelsPerInch: the DPI of
// the window it draws in (96 until its control is scaled). A font given in
// points keeps its points at every DPI; one given in pixels scales with the DPI.
class TFont : public TObject {
public:
    TFont();
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    std::wstring ClassName() const override { return L"TFont"; }

    void Assign(const TFont& Source);
    bool SameAs(const TFont& Other) const;

    const std::wstring& Name() const { return FName; }
    void SetName(const std::wstring& Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int Size() const;
    void SetSize(int Points);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Charset() const { return FCharset; }
    void SetCharset(int Value);

    // The system font object (HFONT), created on demand and owned by this object.
    THandle Handle() const;

    // Called after every change (controls repaint and drop their parent-font link).
    std::function<void()> OnChange;

private:
    void Changed();
    void FreeHandle() const;

    std::wstring FName = L"Tahoma";
    int FHeight = -11; // Tahoma 8 at 96 pixels per inch
    int FPoints = 0;   // the size in points when given so, else 0 (given in pixels)
    int FPixelsPerInch = 96;
    TScaledLength FScaledHeight;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    int FCharset = DEFAULT_CHARSET_VALUE;
    mutable THandle FHandle = nullptr;
};

// The face that is drawn for a requested one: the face itself when it is
// installed, else the first installed face of the same metrics (Carlito for
// Calibri, Selawik for Segoe UI, Liberation Sans for Arial, ...; a Wine prefix
// has none of the Windows fonts), else a near face that is no wider, else the
// face as asked (the system then picks one of its own, often a much wider one).
std::wstring InstalledFontFace(const std::wstring& Face);

// The fill of a drawn shape: a colour, or bsClear for none.
enum TBrushStyle { bsSolid, bsClear };
class TBrush : public TObject {
public:
    std::wstring ClassName() const override { return L"TBrush"; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    std::function<void()> OnChange;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// The outline of a drawn shape.
class TPen : public TObject {
public:
    std::wstring ClassName() const override { return L"TPen"; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    std::function<void()> OnChange;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
};

// Draws on a device context that someone else owns (a window's paint, a
// memory bitmap): fills with the brush colour, writes text in the font.
class TCanvas : public TObject {
public:
    TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    std::wstring ClassName() const override { return L"TCanvas"; }

    // The device context (HDC) drawn on; without one, text is measured on the screen's.
    THandle Handle() const { return FHandle; }
    void SetHandle(THandle DC) { FHandle = DC; }
    TFont& Font() { return FFont; }
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor Value) { FBrushColor = Value; }

    void FillRect(const TRect& Rect);
    // Fills Rect with the brush and writes Text at X, Y, clipped to Rect.
    void TextRect(const TRect& Rect, int X, int Y, const std::wstring& Text);
    int TextWidth(const std::wstring& Text);
    int TextHeight(const std::wstring& Text);
    // The extra width the font adds to a run of text (synthesised italic or bold).
    int FontOverhang();

private:
    template <class F>
    auto WithFont(F Draw);
    THandle FHandle = nullptr;
    TFont FFont;
    TColor FBrushColor = clWhite;
};

// Width (X) and height (Y) of Text in Font; with WrapWidth > 0 the text wraps there.
TPoint TextExtent(const TFont& Font, const std::wstring& Text, int WrapWidth = 0);

// The screen's pixels per inch (96 unless the system says otherwise): the
// DPI a window starts at.
int ScreenPixelsPerInch();
// The DPI of a window (HWND): that of its monitor for a program that scales
// itself per monitor; the screen's where the system cannot say.
int WindowDpi(THandle Wnd);
// A system metric (an SM_ index) as the system gives it at Dpi: the check mark,
// scroll bar and frame sizes of a window on a monitor of that DPI.
int SystemMetricForDpi(int Index, int Dpi);

// A picture loaded from a file, a resource or memory (BMP, PNG, JPEG, GIF).
class TPicture : public TObject {
public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;
    std::wstring ClassName() const override { return L"TPicture"; }

    // Each raises EInOutError with the reason when the picture cannot be read.
    // An uncompressed 24- or 32-bit BMP is shown as it is stored, with no
    // decoding (from a resource without even a copy); other formats go through GDI+.
    void LoadFromFile(const std::wstring& FileName);
    void LoadFromMemory(const void* Data, size_t Size);
    void LoadFromResource(const std::wstring& ResName, const wchar_t* ResType); // ResType e.g. RT_RCDATA
    void Clear();

    bool Empty() const { return FImage == nullptr && FDib == nullptr; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // Draws into Dest on the device context DC (HDC), scaled to Dest.
    void Draw(THandle DC, const TRect& Dest) const;

    std::function<void()> OnChange;

private:
    void Take(void* image);
    // Takes the BMP at Data when it is one that needs no decoding; Keep: Data
    // outlives the picture (a resource), else it is copied.
    bool TakeBitmap(const void* Data, size_t Size, bool Keep);
    void FreeScaled() const;
    mutable void* FImage = nullptr; // GDI+ image; for a BMP made when it must be scaled
    const void* FDib = nullptr;     // a BMP's BITMAPINFO, its pixels right after it
    std::vector<uint8_t> FDibCopy;  // what FDib points into, unless it is a resource
    // The picture scaled to the size it was last drawn at (HBITMAP), made on demand.
    mutable THandle FScaled = nullptr;
    mutable int FScaledWidth = 0, FScaledHeight = 0;
    int FWidth = 0;
    int FHeight = 0;
};

// The colour as 0x00BBGGRR: system colours resolved through the active style.
uint32_t ColorToRGB(TColor Color);
// Perceived brightness below the middle: text on it should be light.
bool IsDarkColor(TColor Color);
// The colour PercentOfB percent of the way from A to B, as 0x00BBGGRR (shades
// of a style's colours for the states of what the toolkit draws itself).
uint32_t MixColors(TColor A, TColor B, int PercentOfB);
