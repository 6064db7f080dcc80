#pragma once
// What a window really drew, read back for tests: its client area copied from
// its device context, the box around the text-coloured pixels in it, and text
// drawn in memory in a given font to compare those pixels with.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// A picture of 32-bit pixels, read as COLORREF (0x00BBGGRR).
struct TCapture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Bits; // top-down rows, 0x00RRGGBB as a DIB holds them

    COLORREF At(int X, int Y) const
    {
        const uint32_t p = Bits[static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

namespace capture_detail {

// A 32-bit top-down bitmap (HBITMAP) whose pixels are at *Bits.
inline HBITMAP NewPicture(HDC Like, int Width, int Height, void** Bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(Like, &info, DIB_RGB_COLORS, Bits, nullptr, 0);
}

// Copies Width x Height pixels from Source into a capture.
inline TCapture CopyFrom(HDC Source, int Width, int Height)
{
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(Source);
    HBITMAP bitmap = NewPicture(Source, Width, Height, &bits);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, Width, Height, Source, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const uint32_t*>(bits);
    TCapture result{Width, Height, {first, first + static_cast<size_t>(Width) * static_cast<size_t>(Height)}};
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return result;
}

inline int Distance(COLORREF A, COLORREF B)
{
    return std::abs(GetRValue(A) - GetRValue(B)) + std::abs(GetGValue(A) - GetGValue(B)) +
           std::abs(GetBValue(A) - GetBValue(B));
}

// A pixel of text: nearer to the text's colour than to the background's.
inline bool IsInk(COLORREF Pixel, COLORREF Ink, COLORREF Paper) { return Distance(Pixel, Ink) < Distance(Pixel, Paper); }

} // namespace capture_detail

// The window's client area as it stands on the screen, once it has painted
// what was waiting (nothing is painted anew: what a window drew outside its
// paint messages shows too).
inline TCapture CaptureClient(HWND Window)
{
    RedrawWindow(Window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    GetClientRect(Window, &client);
    HDC dc = GetDC(Window);
    TCapture result = capture_detail::CopyFrom(dc, client.right, client.bottom);
    ReleaseDC(Window, dc);
    return result;
}

// Text drawn in Font, in Ink on Paper, with DrawTextW's Format, from the
// top-left corner of a picture just large enough for it.
inline TCapture RenderText(HFONT Font, const std::wstring& Text, COLORREF Ink, COLORREF Paper, UINT Format)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ oldFont = SelectObject(memory, Font);
    RECT box{0, 0, 0, 0};
    DrawTextW(memory, Text.c_str(), static_cast<int>(Text.size()), &box, Format | DT_CALCRECT);
    box.right += 4;
    box.bottom += 4;

    void* bits = nullptr;
    HBITMAP bitmap = capture_detail::NewPicture(screen, box.right, box.bottom, &bits);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    SetDCBrushColor(memory, Paper);
    FillRect(memory, &box, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, Ink);
    DrawTextW(memory, Text.c_str(), static_cast<int>(Text.size()), &box, Format);
    TCapture result = capture_detail::CopyFrom(memory, box.right, box.bottom);
    SelectObject(memory, oldBitmap);
    SelectObject(memory, oldFont);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return result;
}

inline RECT WholePicture(const TCapture& Picture) { return RECT{0, 0, Picture.Width, Picture.Height}; }

// The box around the pixels inside Area that are nearer to Ink than to Paper
// (an empty box when there are none).
inline RECT InkBox(const TCapture& Picture, RECT Area, COLORREF Ink, COLORREF Paper)
{
    RECT box{Area.right, Area.bottom, Area.left, Area.top};
    for (int y = Area.top; y < Area.bottom && y < Picture.Height; ++y)
        for (int x = Area.left; x < Area.right && x < Picture.Width; ++x) {
            if (!capture_detail::IsInk(Picture.At(x, y), Ink, Paper)) continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    if (box.right <= box.left) box = RECT{0, 0, 0, 0};
    return box;
}

// How many pixels differ in being ink or not between two pictures of text,
// each read from the top-left corner of its ink box, over the larger box.
inline int InkMismatches(const TCapture& A, RECT BoxA, const TCapture& B, RECT BoxB, COLORREF Ink, COLORREF Paper)
{
    auto isInk = [&](const TCapture& picture, int x, int y) {
        return x >= 0 && y >= 0 && x < picture.Width && y < picture.Height &&
               capture_detail::IsInk(picture.At(x, y), Ink, Paper);
    };
    const int width = std::max(BoxA.right - BoxA.left, BoxB.right - BoxB.left);
    const int height = std::max(BoxA.bottom - BoxA.top, BoxB.bottom - BoxB.top);
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isInk(A, BoxA.left + x, BoxA.top + y) != isInk(B, BoxB.left + x, BoxB.top + y)) ++count;
    return count;
}

// How many pixels inside Area lie within Tolerance (summed over the channels) of Color.
inline int CountNear(const TCapture& Picture, RECT Area, COLORREF Color, int Tolerance)
{
    int count = 0;
    for (int y = Area.top; y < Area.bottom && y < Picture.Height; ++y)
        for (int x = Area.left; x < Area.right && x < Picture.Width; ++x)
            if (capture_detail::Distance(Picture.At(x, y), Color) <= Tolerance) ++count;
    return count;
}

// Text drawn alone in memory (RenderText) and the box around its ink.
struct TTextReference {
    TCapture Picture;
    RECT Ink;
};

inline TTextReference ReferenceText(HFONT Font, const std::wstring& Text, COLORREF Ink, COLORREF Paper)
{
    TTextReference r{RenderText(Font, Text, Ink, Paper, DT_SINGLELINE), {}};
    r.Ink = InkBox(r.Picture, WholePicture(r.Picture), Ink, Paper);
    return r;
}

// How far the text inside Area of a picture is from Text drawn in Font, in Ink
// on Paper, as DrawTextW draws one line ("&&" shows one ampersand): the pixels
// that differ in being ink. 0 when it is that text in that font and colour.
inline int TextMismatches(const TCapture& Picture, RECT Area, HFONT Font, const std::wstring& Text, COLORREF Ink,
                          COLORREF Paper)
{
    const TTextReference text = ReferenceText(Font, Text, Ink, Paper);
    return InkMismatches(Picture, InkBox(Picture, Area, Ink, Paper), text.Picture, text.Ink, Ink, Paper);
}
