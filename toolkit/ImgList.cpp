#include "toolkit/ImgList.h"

#include <windows.h>
#include <commctrl.h>

#include "core/QuillCore.Error.h"

namespace {
HIMAGELIST L(THandle h) { return static_cast<HIMAGELIST>(h); }
} // namespace

TImageList::TImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TComponent(AOwner), FWidth(AWidth), FHeight(AHeight),
      FHandle(ImageList_Create(AWidth, AHeight, ILC_COLOR32 | ILC_MASK, 2, 2))
{
}

TImageList::~TImageList()
{
    if (FHandle) ImageList_Destroy(L(FHandle));
}

int TImageList::Count() const { return FHandle ? ImageList_GetImageCount(L(FHandle)) : 0; }

int TImageList::AddIconResource(const std::wstring& Name)
{
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), Name.c_str(), IMAGE_ICON, FWidth, FHeight, LR_DEFAULTCOLOR));
    if (!icon) throw EInOutError(L"Icon resource not found: " + Name);
    int index = ImageList_AddIcon(L(FHandle), icon);
    DestroyIcon(icon);
    return index;
}

void TImageList::Draw(THandle DC, int X, int Y, int Index) const
{
    if (Index < 0 || Index >= Count()) return;
    ImageList_Draw(L(FHandle), Index, static_cast<HDC>(DC), X, Y, ILD_TRANSPARENT);
}
