#pragma once
// Saving a form's state, and that of the components it owns, into the
// application's INI file, and restoring it. Section = the owner's Name, key =
// the component's Name; a form keeps its placement under its own Name.
#include <string>
#include <string_view>

#include "core/QuillCore.AppData.h"
#include "core/QuillCore.INIFile.h"
#include "toolkit/Toolkit.h"

class TIniFileApp : public TIniFileEx {
public:
    // SectionName must not be empty; the file is ForcedName, or the
    // application's INI file when ForcedName is empty.
    explicit TIniFileApp(const std::wstring& SectionName, const std::wstring& ForcedName = L"");
    ~TIniFileApp() override = default;

    // While true, restoring a form whose Position is not poDesigned fails.
    bool ShowPositionWarn = true;

    // asFull also saves (restores) every supported component the form owns, and
    // those inside its frames. A save is one write of the file; when an error
    // ends it, what was set before is written all the same.
    void SaveForm(TForm* Form, TAutoState AutoState);
    void LoadForm(TForm* Form, TAutoState AutoState);

    virtual bool IsSupported(TComponent* Comp);
    // False when Comp's class is not saved (nothing written).
    virtual bool WriteComp(TComponent* Comp);
    // False only when a value is stored for Comp but its class is not restored.
    virtual bool ReadComp(TComponent* Comp);

    // The supported direct children of one container.
    void WriteGroup(TWinControl* WinCtrl);
    void ReadGroup(TWinControl* WinCtrl);

    // A font under a key prefix in the construction section: Ident (empty),
    // Ident+"Name", "CharSet", "Color", "Size" (points), "Style" (bits).
    using TIniFileEx::Read;
    using TIniFileEx::Write;
    void Write(std::wstring_view Ident, const TFont* Font);
    bool Read(std::wstring_view Ident, TFont* Font);

    // Colours as text: a colour name ("clBtnFace", "clRed") or "$" and eight hex digits.
    void WriteColor(std::wstring_view Ident, TColor Value);
    TColor ReadColor(std::wstring_view Ident, TColor Default);
    static std::wstring ColorToString(TColor Value);
    // False when Text is neither form.
    static bool StringToColor(const std::wstring& Text, TColor& Value);

    // The whole text of the application's INI file.
    static std::wstring AsString();

private:
    void WriteCtrlPos(TForm* Form);
    void ReadCtrlPos(TForm* Form);
    // A splitter aligned left or right keeps its Left, one aligned top or bottom its Top.
    void WriteSplitter(TComponent* Comp);
    void ReadSplitter(TComponent* Comp);
};
