#pragma once
// Plain value types shared by the whole toolkit: rectangles, points, colours,
// events and the raw window message. No Windows header here: handles travel
// as void* and are cast back inside the .cpp files.
#include <cstdint>
#include <functional>
#include <string>

#include "core/QuillCore.Types.h" // TRect

class TObject;
class TComponent;

using THandle = void*; // a window handle (HWND) or another system handle

struct TPoint {
    int X = 0;
    int Y = 0;
};

// Lengths are given at 96 pixels per inch (design values) and drawn at the
// DPI of the monitor. Value at 96 DPI in pixels at Dpi, rounded to the nearest.
int ScaleLength(int Value, int Dpi, int FromDpi = 96);

// A length that follows its window from one DPI to another. It keeps the
// design value it came from, so scaling there and back never drifts by
// rounding; a length changed since its last scaling becomes the new design value.
class TScaledLength {
public:
    // Current, in pixels at FromDpi, in pixels at ToDpi.
    int Rescale(int Current, int FromDpi, int ToDpi);

private:
    int FDesign = 0;
    bool FKnown = false;
};


// Colours: 0x00BBGGRR for plain colours; 0xFF0000nn for the system colour nn
// (resolved through the active style, see Themes.h).
using TColor = int32_t;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// Builds a plain colour from its three channels.
constexpr TColor RGBColor(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Key codes with modifiers, as a shortcut is stored: the virtual key in the
// low byte, plus these bits.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// A window message as the toolkit's message handlers see it.
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// Root of every toolkit class: gives a class name for messages and logs.
class TObject {
public:
    virtual ~TObject() = default;
    // The class name as the program shows it ("TButton", "TMainForm").
    virtual std::wstring ClassName() const;
};
