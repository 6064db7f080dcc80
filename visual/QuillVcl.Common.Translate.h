#pragma once
// TTranslator: applies language files to the forms. For now it keeps the
// chosen language ("Last_Language" in section "Translator" of the INI file);
// applying language files to forms arrives with the translation work.
#include <string>

class TAppData;
class TForm;

class TTranslator {
public:
    static constexpr const wchar_t* DefaultLang = L"English.ini";

    // Fails with "TTranslator.Create: aAppData parameter cannot be nil" for nil.
    explicit TTranslator(TAppData* aAppData);
    // Writes the current language's file name to "Last_Language".
    ~TTranslator();
    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    // The language folder ("Lang\" beside the program) and the current language file.
    static std::wstring GetLangFolder();
    const std::wstring& CurLanguage() const { return FCurLanguage; }
    std::wstring CurLanguageName() const;

    void LoadLastTranslation();
    void LoadTranslation(TForm* Form, bool ForceLoad);

private:
    TAppData* FAppData;
    std::wstring FCurLanguage;
};
