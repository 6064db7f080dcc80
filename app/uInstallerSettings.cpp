#include "app/uInstallerSettings.h"

#include "core/QuillCore.AppData.h"
#include "core/QuillCore.Checked.h"
#include "core/QuillCore.IniFiles.h"
#include "visual/QuillVcl.Common.Registry.h"

#include <windows.h>

namespace {

const wchar_t kSection[] = L"Installer";
const wchar_t kDefaultServer[] = L"https://downloader.battle.net";
const wchar_t kDefaultPublisher[] = L"Blizzard Entertainment, Inc.";
constexpr int kDefaultMaxDownloadMiB = 64;

} // namespace

RInstallerSettings LoadInstallerSettings()
{
    const TIniFile ini(TAppDataCore::IniFile());
    RInstallerSettings settings;
    settings.Server = ini.ReadString(kSection, L"Server", kDefaultServer);
    while (!settings.Server.empty() && settings.Server.back() == L'/')
        settings.Server.pop_back(); // the fixed path brings its own
    settings.Publisher = RegistryReadString(HKEY_LOCAL_MACHINE, kInstallerPolicyKey, L"Publisher", kDefaultPublisher);
    int mib = ini.ReadInteger(kSection, L"MaxDownloadMiB", kDefaultMaxDownloadMiB);
    if (mib <= 0)
        mib = kDefaultMaxDownloadMiB;
    if (mib > kMaxDownloadMiBLimit) {
        settings.MaxDownloadMiBRefused = mib;
        mib = kMaxDownloadMiBLimit;
    }
    settings.MaxDownloadSize = CheckedMul<int64_t>(mib, int64_t{1024} * 1024);
    return settings;
}

bool IsHttpsAddress(const std::wstring& Address)
{
    static const std::wstring scheme = L"https://";
    return Address.size() > scheme.size() &&
           CompareStringOrdinal(Address.c_str(), static_cast<int>(scheme.size()), scheme.c_str(),
                                static_cast<int>(scheme.size()), TRUE) == CSTR_EQUAL;
}

void WriteMissingInstallerSettings()
{
    // An INI file that cannot be written is reported by the state saving that
    // follows; the defaults then simply stay unwritten.
    try {
        TIniFile ini(TAppDataCore::IniFile());
        if (!ini.ValueExists(kSection, L"Server"))
            ini.WriteString(kSection, L"Server", kDefaultServer);
        if (!ini.ValueExists(kSection, L"MaxDownloadMiB"))
            ini.WriteInteger(kSection, L"MaxDownloadMiB", kDefaultMaxDownloadMiB);
    } catch (const EQuillError&) {
    }
}
