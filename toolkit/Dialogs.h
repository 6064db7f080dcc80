#pragma once
// The system's common dialogs: open and save a file, pick a colour, pick a font.
// Execute shows the dialog modally over the active form and returns true when
// the user confirmed it; the choice is then in the dialog's properties.
#include <string>

#include "toolkit/Classes.h"
#include "toolkit/Graphics.h"

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::wstring ClassName() const override { return L"TOpenDialog"; }
    std::wstring FileName;   // the file chosen (also the name shown at the start)
    std::wstring InitialDir; // the folder shown at the start
    // Pairs of description and mask, separated by "|": "Text files|*.txt|All files|*.*".
    std::wstring Filter;
    int FilterIndex = 1;      // the pair chosen, from 1
    std::wstring DefaultExt;  // added to a name typed without one ("txt")
    std::wstring Title;
    bool FileMustExist = true;
    virtual bool Execute();

protected:
    bool Run(bool Save);
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) { FileMustExist = false; }
    std::wstring ClassName() const override { return L"TSaveDialog"; }
    // Asks before an existing file is replaced.
    bool OverwritePrompt = true;
    bool Execute() override;
};

class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::wstring ClassName() const override { return L"TColorDialog"; }
    TColor Color = clBlack;
    bool Execute();
};

class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::wstring ClassName() const override { return L"TFontDialog"; }
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    bool Execute();

private:
    TFont FFont;
};
