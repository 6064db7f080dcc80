#include "core/QuillCore.AppData.h"

#include "core/QuillCore.Error.h"
#include "core/QuillCore.INIFile.h"
#include "core/QuillCore.IO.h"
#include "core/platform/Platform.h"

bool Initializing = false;
bool Portable = false;
TAppDataCore* AppDataCore = nullptr;

namespace {

std::wstring gAppName;
bool gConstructed = false;

const wchar_t* const kMakerHome = L"https://www.velmora.com";

// The name becomes a folder and a file name, so separators and colons are out too.
void CheckAppNameForFiles()
{
    const std::wstring name = TAppDataCore::AppName();
    bool valid = PathHasValidChars(name);
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c == L':') valid = false;
    Assert(valid, L"Invalid chars in AppName: " + name);
}

std::wstring KnownFolderFor(platform::KnownFolder folder, bool ForceDir)
{
    CheckAppNameForFiles();
    const std::wstring path = platform::KnownFolderPath(folder) + TAppDataCore::AppName() + L"\\";
    if (ForceDir) ForceDirectories(path); // a failure shows later, as a missing INI file
    return path;
}

// The executable's path with its extension replaced.
std::wstring ChangeExeExtension(const std::wstring& path, const std::wstring& ext)
{
    const size_t name = path.find_last_of(L"\\/");
    const size_t dot = path.find_last_of(L'.');
    const bool hasExt = dot != std::wstring::npos && (name == std::wstring::npos || dot > name);
    return (hasExt ? path.substr(0, dot) : path) + ext;
}

} // namespace

TAppDataCore::TAppDataCore(const std::wstring& aAppName, const std::wstring& WindowClassName, bool MultiThreaded)
{
    Initializing = true;
    if (gConstructed) throw EQuillError(L"Error! AppDataCore already constructed!");
    gConstructed = true;

    Assert(aAppName.empty() || PathHasValidChars(aAppName), L"Invalid characters in AppName" + aAppName);
    Assert(!aAppName.empty(), L"AppName is empty!");
    gAppName = aAppName;
    FSingleInstClassName = WindowClassName.empty() ? aAppName : WindowClassName;

    Portable = platform::FileExists(AppFolder() + PortableMarker);
    AppDataFolder(true);
    FRunningFirstTime = !platform::FileExists(IniFile());

    Assert(!RamLog, L"Log already created!");
    RamLog = std::make_unique<TRamLog>(FShowOnError, nullptr, MultiThreaded, AppDataFolder(false));

    if (FRunningFirstTime) DefaultSettings();
    else LoadSettings();

    CompanyName = L"Velmora";
    CompanyHome = ProductHome = ProductOrder = ProductSupport = ProductWelcome = ProductUninstal = kMakerHome;
}

TAppDataCore::~TAppDataCore()
{
    try {
        SaveSettings();
    }
    catch (...) {
        // A destructor cannot pass the INI layer's error on; the settings are lost.
    }
    RamLog.reset();
    if (AppDataCore == this) AppDataCore = nullptr; // never leave a dangling reference behind
    gAppName.clear();
}

void TAppDataCore::ForgetProcessStateForTests()
{
    gConstructed = false;
    gAppName.clear();
    Initializing = false;
    Portable = false;
    AppDataCore = nullptr;
}

// ---------------------------------------------------------------- class level

std::wstring TAppDataCore::AppName()
{
    Assert(!gAppName.empty(), L"AppName is empty! Ensure TAppDataCore.Create was called.");
    return gAppName;
}

void TAppDataCore::EndInitialization() { Initializing = false; }

std::wstring TAppDataCore::AppFolder() { return ExtractFolder(platform::ExecutablePath(), true); }

std::wstring TAppDataCore::AppDataFolder(bool ForceDir)
{
    if (Portable) {
        CheckAppNameForFiles();
        return AppFolder();
    }
    return KnownFolderFor(platform::KnownFolder::RoamingAppData, ForceDir);
}

std::wstring TAppDataCore::AppDataFolderAllUsers(bool ForceDir)
{
    return KnownFolderFor(platform::KnownFolder::CommonAppData, ForceDir);
}

std::wstring TAppDataCore::IniFile() { return AppDataFolder(false) + AppName() + L".ini"; }

std::wstring TAppDataCore::AppSysDir() { return AppFolder() + L"System\\"; }

std::wstring TAppDataCore::GetStyleDir() { return AppSysDir() + L"Skins\\"; }

std::wstring TAppDataCore::ExeShortName()
{
    // The file name first: on POSIX the executable's path uses forward slashes.
    const std::wstring exe = platform::ExecutablePath();
    return ExtractOnlyName(exe.substr(exe.find_last_of(L"\\/") + 1));
}

bool TAppDataCore::RunningHome()
{
    return platform::FileExists(ChangeExeExtension(platform::ExecutablePath(), DevelopmentFileExt)) ||
           platform::FileExists(AppFolder() + RunningHomeMarker);
}

// ---------------------------------------------------------------- instance

bool TAppDataCore::CheckSysDir()
{
    if (FolderExists(AppSysDir())) return true;
    LogError(L"The program was not properly installed! The \"System\" folder is missing. Checked in: " + AppSysDir());
    return false;
}

std::wstring TAppDataCore::GetLastUsedFolder() const { return FLastFolder.empty() ? GetMyDocuments() : FLastFolder; }

void TAppDataCore::LogVerb(const std::wstring& Msg) { if (RamLog) RamLog->AddVerb(Msg); }
void TAppDataCore::LogHint(const std::wstring& Msg) { if (RamLog) RamLog->AddHint(Msg); }
void TAppDataCore::LogInfo(const std::wstring& Msg) { if (RamLog) RamLog->AddInfo(Msg); }
void TAppDataCore::LogImpo(const std::wstring& Msg) { if (RamLog) RamLog->AddImpo(Msg); }
void TAppDataCore::LogWarn(const std::wstring& Msg) { if (RamLog) RamLog->AddWarn(Msg); }
void TAppDataCore::LogError(const std::wstring& Msg) { if (RamLog) RamLog->AddError(Msg); }
void TAppDataCore::LogMsg(const std::wstring& Msg) { if (RamLog) RamLog->AddMsg(Msg); }
void TAppDataCore::LogBold(const std::wstring& Msg) { if (RamLog) RamLog->AddBold(Msg); }
void TAppDataCore::LogClear() { if (RamLog) RamLog->Clear(); }
void TAppDataCore::LogEmptyRow() { if (RamLog) RamLog->AddEmptyRow(); }
void TAppDataCore::PopUpLogWindow() { if (RamLog) RamLog->PopUpWindow(); }

void TAppDataCore::SetShowLogOnError(bool Value)
{
    FShowOnError = Value;
    if (RamLog) RamLog->ShowOnError = Value;
}

void TAppDataCore::SetHideHint(int32_t Value) { FHideHint = Value; }

void TAppDataCore::SetHintType(THintType Value) { FHintType = Value; }

// ---------------------------------------------------------------- settings

void TAppDataCore::LoadSettings()
{
    TIniFileEx ini(SettingsSection, IniFile());
    const TIniReadBracket oneRead(ini);
    AutoStartUp = ini.Read(L"AutoStartUp", false);
    StartMinim = ini.Read(L"StartMinim", false);
    Minimize2Tray = ini.Read(L"Minimize2Tray", false);
    // The alpha-blend value is one byte: a stored value outside it is rejected.
    Opacity = ValidOpacity(ini.Read(L"Opacity", 255));
    FShowOnError = ini.Read(L"ShowOnError", true);
    SetHintType(static_cast<THintType>(ini.Read(L"HintType", 0)));
    SetHideHint(ini.Read(L"HideHint", 2500));
    LastFile = ini.Read(L"LastFile", std::wstring());
    if (RamLog) RamLog->ShowOnError = FShowOnError;
}

void TAppDataCore::SaveSettings()
{
    TIniFileEx ini(SettingsSection, IniFile());
    ini.Write(L"AutoStartUp", AutoStartUp);
    ini.Write(L"StartMinim", StartMinim);
    ini.Write(L"Minimize2Tray", Minimize2Tray);
    ini.Write(L"Opacity", Opacity);
    ini.Write(L"ShowOnError", FShowOnError);
    ini.Write(L"HintType", static_cast<int32_t>(FHintType));
    ini.Write(L"HideHint", FHideHint);
    ini.Write(L"LastFile", LastFile);
}

void TAppDataCore::DefaultSettings()
{
    SetHideHint(4000);
    AutoStartUp = false;
    StartMinim = false;
    Minimize2Tray = true;
    SetHintType(htTooltips);
    Opacity = 250;
    UserPath = AppDataFolder(false);
}
