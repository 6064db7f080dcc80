#pragma once
// An edit box with a button inside its right edge that shows a picture of an
// image list (a browse button, for example).
#include "toolkit/ImgList.h"
#include "toolkit/StdCtrls.h"

class TButtonedEdit;

// The button: the picture ImageIndex, HotImageIndex while the mouse is over it.
class TEditButton : public TControl {
public:
    explicit TEditButton(TButtonedEdit* AEdit);
    std::wstring ClassName() const override { return L"TEditButton"; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int HotImageIndex() const { return FHotImageIndex; }
    void SetHotImageIndex(int Value);
    bool Hot() const { return FHot; }
    void SetVisible(bool Value) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;

private:
    void Paint(THandle DC);
    TButtonedEdit* FEdit;
    int FImageIndex = -1, FHotImageIndex = -1;
    bool FHot = false;
};

class TButtonedEdit : public TEdit {
public:
    explicit TButtonedEdit(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TButtonedEdit"; }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    TEditButton* RightButton() const { return FRightButton; }
    // A click on the right button.
    TNotifyEvent OnRightButtonClick;

protected:
    friend class TEditButton;
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    void Notification(TComponent* AComponent) override;
    // The text stops where the button begins.
    void UpdateMargins();

private:
    TImageList* FImages = nullptr;
    TEditButton* FRightButton;
};
