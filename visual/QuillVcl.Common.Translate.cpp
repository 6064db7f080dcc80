#include "visual/QuillVcl.Common.Translate.h"

#include "core/QuillCore.AppData.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "visual/QuillVcl.Common.IniFile.h"

namespace {
constexpr const wchar_t* kSection = L"Translator";
constexpr const wchar_t* kKey = L"Last_Language";
} // namespace

TTranslator::TTranslator(TAppData* aAppData) : FAppData(aAppData)
{
    if (!aAppData) throw EQuillError(L"TTranslator.Create: aAppData parameter cannot be nil");
    TIniFileApp ini(TAppDataCore::AppName());
    FCurLanguage = GetLangFolder() + ini.ReadString(kSection, kKey, DefaultLang);
}

TTranslator::~TTranslator()
{
    try {
        TIniFileApp ini(TAppDataCore::AppName());
        ini.WriteString(kSection, kKey, CurLanguageName());
    } catch (const EQuillError&) {
        // A settings file that cannot be written loses only the language choice.
    }
}

std::wstring TTranslator::GetLangFolder() { return TAppDataCore::AppFolder() + L"Lang\\"; }

std::wstring TTranslator::CurLanguageName() const
{
    size_t slash = FCurLanguage.find_last_of(L"\\/");
    return slash == std::wstring::npos ? FCurLanguage : FCurLanguage.substr(slash + 1);
}

void TTranslator::LoadLastTranslation()
{
    // Language files are applied by the translation work; nothing to apply yet.
}

void TTranslator::LoadTranslation(TForm* Form, bool)
{
    Assert(Form != nullptr, L"TTranslator.LoadTranslation: Form parameter cannot be nil");
}
