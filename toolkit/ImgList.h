#pragma once
// An image list: small pictures of one size, drawn by their index.
#include <string>

#include "toolkit/Classes.h"

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner, int AWidth = 16, int AHeight = 16);
    ~TImageList() override;
    std::wstring ClassName() const override { return L"TImageList"; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const;
    // Adds the program's icon resource Name at the list's size; returns its
    // index. A missing resource raises EInOutError.
    int AddIconResource(const std::wstring& Name);
    // Draws a picture with its top-left corner at X, Y of the device context DC
    // (HDC); an index outside the list draws nothing.
    void Draw(THandle DC, int X, int Y, int Index) const;

private:
    int FWidth, FHeight;
    THandle FHandle; // HIMAGELIST
};
