#include "toolkit/Graphics.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "core/QuillCore.Error.h"
#include "toolkit/Themes.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// ---------------------------------------------------------------- TFont

namespace {

int CALLBACK NoteFoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

bool FaceIsInstalled(const std::wstring& face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face.c_str(), LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, NoteFoundFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

} // namespace

std::wstring InstalledFontFace(const std::wstring& Face)
{
    // Metric-compatible faces first (same widths, so text laid out for the
    // original fits), then near faces that are no wider: Carlito, a humanist
    // sans like Segoe UI, is narrower at the same height.
    static const struct {
        const wchar_t* Face;
        std::vector<const wchar_t*> Alternatives;
    } alternatives[] = {
        {L"Segoe UI", {L"Selawik", L"Carlito", L"DejaVu Sans Condensed"}},
        {L"Calibri", {L"Carlito", L"Liberation Sans Narrow", L"Arial Narrow", L"DejaVu Sans Condensed"}},
        {L"Cambria", {L"Caladea"}},
        {L"Arial", {L"Liberation Sans", L"Arimo"}},
        {L"Times New Roman", {L"Liberation Serif", L"Tinos"}},
        {L"Courier New", {L"Liberation Mono", L"Cousine"}},
        {L"Arial Narrow", {L"Liberation Sans Narrow"}},
    };
    static std::mutex guard;
    static std::vector<std::pair<std::wstring, std::wstring>> known; // asked -> drawn
    std::lock_guard lock(guard);
    for (const auto& [asked, drawn] : known)
        if (lstrcmpiW(asked.c_str(), Face.c_str()) == 0) return drawn;

    std::wstring drawn = Face;
    if (!FaceIsInstalled(Face))
        for (const auto& entry : alternatives)
            if (lstrcmpiW(entry.Face, Face.c_str()) == 0) {
                for (const wchar_t* alternative : entry.Alternatives)
                    if (FaceIsInstalled(alternative)) {
                        drawn = alternative;
                        break;
                    }
                break;
            }
    known.emplace_back(Face, drawn);
    return drawn;
}

TFont::TFont() = default;

TFont::~TFont() { FreeHandle(); }

void TFont::FreeHandle() const
{
    if (FHandle) DeleteObject(static_cast<HFONT>(FHandle));
    FHandle = nullptr;
}

void TFont::Changed()
{
    FreeHandle();
    if (OnChange) OnChange();
}

void TFont::Assign(const TFont& Source)
{
    if (&Source == this || SameAs(Source)) return;
    FName = Source.FName;
    FHeight = Source.FHeight;
    FPoints = Source.FPoints;
    FPixelsPerInch = Source.FPixelsPerInch;
    FScaledHeight = Source.FScaledHeight;
    FStyle = Source.FStyle;
    FColor = Source.FColor;
    FCharset = Source.FCharset;
    Changed();
}

bool TFont::SameAs(const TFont& Other) const
{
    return FName == Other.FName && FHeight == Other.FHeight && FPoints == Other.FPoints &&
           FPixelsPerInch == Other.FPixelsPerInch && FStyle == Other.FStyle && FColor == Other.FColor &&
           FCharset == Other.FCharset;
}

void TFont::SetName(const std::wstring& Value)
{
    if (Value.empty() || Value == FName) return;
    FName = Value;
    Changed();
}

void TFont::SetHeight(int Value)
{
    FPoints = 0;
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

int TFont::Size() const
{
    if (FPoints) return FPoints;
    return static_cast<int>(std::lround(-FHeight * 72.0 / FPixelsPerInch));
}

void TFont::SetSize(int Points)
{
    const int height = -MulDiv(Points, FPixelsPerInch, 72);
    if (Points == FPoints && height == FHeight) return;
    FPoints = Points;
    FHeight = height;
    Changed();
}

void TFont::SetPixelsPerInch(int Value)
{
    if (Value == FPixelsPerInch || Value <= 0) return;
    const int height = FPoints ? -MulDiv(FPoints, Value, 72) : FScaledHeight.Rescale(FHeight, FPixelsPerInch, Value);
    FPixelsPerInch = Value;
    if (height == FHeight) return;
    FHeight = height;
    Changed();
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    if (OnChange) OnChange(); // the colour is not part of the system font object
}

void TFont::SetCharset(int Value)
{
    if (Value == FCharset) return;
    FCharset = Value;
    Changed();
}

THandle TFont::Handle() const
{
    if (!FHandle) {
        LOGFONTW lf{};
        lf.lfHeight = FHeight;
        lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
        lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
        lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
        lf.lfCharSet = static_cast<BYTE>(FCharset);
        lf.lfQuality = DEFAULT_QUALITY;
        lstrcpynW(lf.lfFaceName, InstalledFontFace(FName).c_str(), LF_FACESIZE);
        FHandle = CreateFontIndirectW(&lf);
    }
    return FHandle;
}

TPoint TextExtent(const TFont& Font, const std::wstring& Text, int WrapWidth)
{
    // Measured on a memory device context like the screen, made once: the
    // screen's own context is a round trip to the Wine server each time it is
    // fetched, and layout measures often.
    static std::mutex guard;
    static const HDC dc = CreateCompatibleDC(nullptr);
    std::lock_guard lock(guard);
    HGDIOBJ old = SelectObject(dc, Font.Handle());
    RECT r{0, 0, WrapWidth > 0 ? WrapWidth : 0, 0};
    std::wstring measured = Text.empty() ? L" " : Text;
    UINT flags = DT_CALCRECT | DT_NOPREFIX | (WrapWidth > 0 ? DT_WORDBREAK : 0);
    DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &r, flags);
    SelectObject(dc, old);
    return {Text.empty() ? 0 : static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

// ---------------------------------------------------------------- TCanvas

// Runs Draw(dc) with the font selected into the canvas's device context (or the screen's).
template <class F>
auto TCanvas::WithFont(F Draw)
{
    HDC dc = FHandle ? static_cast<HDC>(FHandle) : GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont.Handle());
    struct Restore {
        HDC dc;
        HGDIOBJ old;
        bool screen;
        ~Restore()
        {
            SelectObject(dc, old);
            if (screen) ReleaseDC(nullptr, dc);
        }
    } restore{dc, old, FHandle == nullptr};
    return Draw(dc);
}

void TCanvas::FillRect(const TRect& Rect)
{
    if (!FHandle) return;
    RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    HDC dc = static_cast<HDC>(FHandle);
    SetBkColor(dc, ColorToRGB(FBrushColor));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr); // a solid fill without a brush object
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const std::wstring& Text)
{
    if (!FHandle) return;
    WithFont([&](HDC dc) {
        RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
        SetBkColor(dc, ColorToRGB(FBrushColor));
        SetTextColor(dc, ColorToRGB(FFont.Color()));
        SetBkMode(dc, OPAQUE);
        ExtTextOutW(dc, X, Y, ETO_OPAQUE | ETO_CLIPPED, &r, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
        return 0;
    });
}

int TCanvas::TextWidth(const std::wstring& Text)
{
    return WithFont([&](HDC dc) {
        SIZE size{};
        GetTextExtentPoint32W(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
        return static_cast<int>(size.cx);
    });
}

int TCanvas::TextHeight(const std::wstring& Text)
{
    return WithFont([&](HDC dc) {
        SIZE size{};
        GetTextExtentPoint32W(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
        return static_cast<int>(size.cy);
    });
}

int TCanvas::FontOverhang()
{
    return WithFont([](HDC dc) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        return static_cast<int>(tm.tmOverhang);
    });
}

int ScaleLength(int Value, int Dpi, int FromDpi) { return MulDiv(Value, Dpi, FromDpi); }

int TScaledLength::Rescale(int Current, int FromDpi, int ToDpi)
{
    if (!FKnown || ScaleLength(FDesign, FromDpi) != Current) {
        FDesign = ScaleLength(Current, 96, FromDpi);
        FKnown = true;
    }
    return ScaleLength(FDesign, ToDpi);
}

namespace {
// Functions of newer systems, looked up once: null where the system lacks them.
template <class F>
F User32Function(const char* Name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), Name)));
}
} // namespace

int WindowDpi(THandle Wnd)
{
    static const auto forWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const UINT dpi = forWindow && Wnd ? forWindow(static_cast<HWND>(Wnd)) : 0;
    return dpi ? static_cast<int>(dpi) : ScreenPixelsPerInch();
}

int SystemMetricForDpi(int Index, int Dpi)
{
    static const auto forDpi = User32Function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (forDpi) return forDpi(Index, static_cast<UINT>(Dpi));
    return MulDiv(GetSystemMetrics(Index), Dpi, ScreenPixelsPerInch()); // the system's, scaled
}

int ScreenPixelsPerInch()
{
    static const int ppi = [] {
        HDC dc = GetDC(nullptr);
        int v = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc) ReleaseDC(nullptr, dc);
        return v > 0 ? v : 96;
    }();
    return ppi;
}

// ---------------------------------------------------------------- colours

uint32_t ColorToRGB(TColor Color)
{
    if ((Color & clSystemColor) == clSystemColor) {
        TColor styled = TStyleManager::GetSystemColor(Color);
        if (styled != Color) return static_cast<uint32_t>(styled) & 0xFFFFFF;
        return GetSysColor(Color & 0xFF);
    }
    return static_cast<uint32_t>(Color) & 0xFFFFFF;
}

bool IsDarkColor(TColor Color)
{
    uint32_t c = ColorToRGB(Color);
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return (r * 299 + g * 587 + b * 114) / 1000 < 128;
}

uint32_t MixColors(TColor A, TColor B, int PercentOfB)
{
    const uint32_t a = ColorToRGB(A), b = ColorToRGB(B);
    uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int from = (a >> shift) & 0xFF, to = (b >> shift) & 0xFF;
        mixed |= static_cast<uint32_t>(from + (to - from) * PercentOfB / 100) << shift;
    }
    return mixed;
}

// ---------------------------------------------------------------- TPicture

namespace {
// GDI+ is started once, on first use, and left running for the process.
void EnsureGdiPlus()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GdiplusStartupInput input;
        ULONG_PTR token = 0;
        GdiplusStartup(&token, &input, nullptr);
    });
}
} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() { Clear(); }

void TPicture::Clear()
{
    FreeScaled();
    if (FImage) GdipDisposeImage(static_cast<GpImage*>(FImage));
    FImage = nullptr;
    FDib = nullptr;
    FDibCopy.clear();
    FDibCopy.shrink_to_fit();
    FWidth = FHeight = 0;
}

bool TPicture::TakeBitmap(const void* Data, size_t Size, bool Keep)
{
    const auto* bytes = static_cast<const uint8_t*>(Data);
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    if (Size < sizeof(file) + sizeof(info)) return false;
    std::memcpy(&file, bytes, sizeof(file));
    std::memcpy(&info, bytes + sizeof(file), sizeof(info));
    if (file.bfType != 0x4D42 || info.biSize < sizeof(info) || info.biPlanes != 1 || info.biCompression != BI_RGB ||
        (info.biBitCount != 24 && info.biBitCount != 32) || info.biClrUsed != 0 || info.biWidth <= 0 ||
        info.biHeight == 0 || info.biHeight == INT32_MIN)
        return false;
    const uint64_t width = static_cast<uint64_t>(info.biWidth);
    const uint64_t height = static_cast<uint64_t>(info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight);
    const uint64_t stride = (width * info.biBitCount + 31) / 32 * 4;
    const uint64_t header = sizeof(file) + info.biSize;
    // The pixels must follow the header directly (as SetDIBitsToDevice reads them) and lie within the data.
    if (file.bfOffBits != header || header + stride * height > Size) return false;
    Clear();
    if (Keep) {
        FDib = bytes + sizeof(file);
    } else {
        FDibCopy.assign(bytes + sizeof(file), bytes + header + stride * height);
        FDib = FDibCopy.data();
    }
    FWidth = static_cast<int>(width);
    FHeight = static_cast<int>(height);
    if (OnChange) OnChange();
    return true;
}

void TPicture::Take(void* image)
{
    Clear(); // also the scaled copy of the previous picture
    FImage = image;
    UINT w = 0, h = 0;
    GdipGetImageWidth(static_cast<GpImage*>(image), &w);
    GdipGetImageHeight(static_cast<GpImage*>(image), &h);
    FWidth = static_cast<int>(w);
    FHeight = static_cast<int>(h);
    if (OnChange) OnChange();
}

void TPicture::LoadFromMemory(const void* Data, size_t Size)
{
    if (!Data || Size == 0 || Size > 0x7FFFFFFF) throw EInOutError(L"TPicture: no picture data");
    if (TakeBitmap(Data, Size, false)) return;
    EnsureGdiPlus();
    IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(Data), static_cast<UINT>(Size));
    if (!stream) throw EInOutError(L"TPicture: out of memory");
    GpImage* image = nullptr;
    // The stream copies the data; the bitmap is cloned so that it no longer needs the stream.
    GpStatus st = GdipLoadImageFromStream(stream, &image);
    GpImage* clone = nullptr;
    if (st == Ok) {
        st = GdipCloneImage(image, &clone);
        GdipDisposeImage(image);
    }
    stream->Release();
    if (st != Ok || !clone) throw EInOutError(L"TPicture: unknown picture format");
    Take(clone);
}

void TPicture::LoadFromFile(const std::wstring& FileName)
{
    std::ifstream in(FileName.c_str(), std::ios::binary);
    if (!in) throw EInOutError(L"Cannot open picture file " + FileName);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFromMemory(bytes.data(), bytes.size());
}

void TPicture::LoadFromResource(const std::wstring& ResName, const wchar_t* ResType)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC res = FindResourceW(module, ResName.c_str(), ResType);
    HGLOBAL global = res ? LoadResource(module, res) : nullptr;
    const void* data = global ? LockResource(global) : nullptr;
    if (!data) throw EInOutError(L"Picture resource not found: " + ResName);
    const DWORD size = SizeofResource(module, res);
    if (!TakeBitmap(data, size, true)) LoadFromMemory(data, size); // a resource stays for the process

}

void TPicture::Draw(THandle DC, const TRect& Dest) const
{
    const int w = Dest.Width(), h = Dest.Height();
    if (Empty() || w <= 0 || h <= 0) return;
    if (FDib) {
        const auto* info = static_cast<const BITMAPINFO*>(FDib);
        const auto* bits = static_cast<const uint8_t*>(FDib) + info->bmiHeader.biSize;
        // At its own size a bitmap is copied to the screen as it is stored.
        if (w == FWidth && h == FHeight && info->bmiHeader.biBitCount == 24) {
            SetDIBitsToDevice(static_cast<HDC>(DC), Dest.Left, Dest.Top, w, h, 0, 0, 0, static_cast<UINT>(FHeight), bits,
                              info, DIB_RGB_COLORS);
            return;
        }
        if (!FImage) { // scaled as any other picture, through GDI+
            EnsureGdiPlus();
            GpBitmap* image = nullptr;
            if (GdipCreateBitmapFromGdiDib(info, const_cast<uint8_t*>(bits), &image) != Ok) return;
            FImage = image;
        }
    }
    // Scaling with GDI+ is slow (hundreds of milliseconds under Wine for the
    // window's picture): the picture is scaled once per size and kept as a bitmap
    // with premultiplied alpha, which each paint blends in.
    if (!FScaled || FScaledWidth != w || FScaledHeight != h) {
        FreeScaled();
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap) return;
        GpBitmap* target = nullptr;
        GpGraphics* g = nullptr;
        if (GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits), &target) == Ok &&
            GdipGetImageGraphicsContext(target, &g) == Ok) {
            GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
            GdipDrawImageRectI(g, static_cast<GpImage*>(FImage), 0, 0, w, h);
        }
        if (g) GdipDeleteGraphics(g);
        if (target) GdipDisposeImage(target);
        GdiFlush();
        FScaled = bitmap;
        FScaledWidth = w;
        FScaledHeight = h;
    }
    HDC dc = static_cast<HDC>(DC);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, static_cast<HBITMAP>(FScaled));
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, Dest.Left, Dest.Top, w, h, memory, 0, 0, w, h, blend);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void TPicture::FreeScaled() const
{
    if (FScaled) DeleteObject(static_cast<HBITMAP>(FScaled));
    FScaled = nullptr;
    FScaledWidth = FScaledHeight = 0;
}

// ---------------------------------------------------------------- TBrush, TPen

void TBrush::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    if (OnChange) OnChange();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    if (OnChange) OnChange();
}

void TPen::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    if (OnChange) OnChange();
}

void TPen::SetWidth(int Value)
{
    if (Value == FWidth) return;
    FWidth = Value;
    if (OnChange) OnChange();
}
