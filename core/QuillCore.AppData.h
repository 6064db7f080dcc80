#pragma once
// The application object, non-visual half: the application's identity (its
// name), the folders and INI file derived from it, the in-memory log, the
// persisted "AppData Settings" and the process-wide start-up state. One per
// process. The visual TAppData derives from it.
//
// For subclasses: the settings are loaded (or defaulted) inside this
// constructor, where C++ does not yet dispatch to a subclass's overrides, and
// saved inside this destructor, where it no longer does. A subclass that
// overrides SetHideHint or SetHintType applies the loaded FHideHint and
// FHintType in its own constructor; one that stores more settings loads them
// in its constructor and saves them in its destructor.
#include <cstdint>
#include <memory>
#include <string>

#include "core/QuillCore.LogRam.h"

// As wide as the stored integer: a value outside the three kinds is kept as it
// was stored and written back unchanged (the frame tells only htOff apart).
enum class THintType : int32_t { htOff, htTooltips, htStatBar };
using enum THintType;

// How much of itself a form saves and restores.
enum class TAutoState : uint8_t { asUndefined, asNone, asPosOnly, asFull };
using enum TAutoState;

class TAppDataCore {
public:
    static constexpr const wchar_t* SettingsSection = L"AppData Settings";
    static constexpr const wchar_t* PortableMarker = L"portable.marker";
    static constexpr const wchar_t* RunningHomeMarker = L"RunningHome";
    // The development project file beside the executable that marks the developer's machine.
    static constexpr const wchar_t* DevelopmentFileExt = L".dev";

    TAppDataCore(const std::wstring& aAppName, const std::wstring& WindowClassName, bool MultiThreaded);
    virtual ~TAppDataCore(); // SaveSettings, then frees the log
    TAppDataCore(const TAppDataCore&) = delete;
    TAppDataCore& operator=(const TAppDataCore&) = delete;

    // Process-wide state and class-level queries
    static std::wstring AppName(); // fails while no application object was constructed
    static void EndInitialization();
    static std::wstring AppFolder();
    static std::wstring AppDataFolder(bool ForceDir);
    static std::wstring AppDataFolderAllUsers(bool ForceDir);
    static std::wstring IniFile();
    static std::wstring AppSysDir();
    static std::wstring GetStyleDir();
    static std::wstring ExeShortName();
    static bool RunningHome();

    bool CheckSysDir();
    std::wstring GetLastUsedFolder() const;
    virtual void Minimize() {}

    // Forwarders to the log; nothing when there is none.
    void LogVerb(const std::wstring& Msg);
    void LogHint(const std::wstring& Msg);
    void LogInfo(const std::wstring& Msg);
    void LogImpo(const std::wstring& Msg);
    void LogWarn(const std::wstring& Msg);
    void LogError(const std::wstring& Msg);
    void LogMsg(const std::wstring& Msg);
    void LogBold(const std::wstring& Msg);
    void LogClear();
    void LogEmptyRow();
    void PopUpLogWindow();

    // Properties
    bool ShowLogOnError() const { return FShowOnError; }
    void SetShowLogOnError(bool Value);
    int32_t HideHint() const { return FHideHint; }
    virtual void SetHideHint(int32_t Value);
    THintType HintType() const { return FHintType; }
    virtual void SetHintType(THintType Value);
    const std::wstring& LastUsedFolder() const { return FLastFolder; }
    void SetLastUsedFolder(const std::wstring& Value) { FLastFolder = Value; }
    const std::wstring& SingleInstClassName() const { return FSingleInstClassName; }
    bool RunningFirstTime() const { return FRunningFirstTime; }

    std::wstring LastFile;
    std::unique_ptr<TRamLog> RamLog;
    std::wstring CompanyName;
    std::wstring CompanyHome, ProductHome, ProductOrder, ProductSupport, ProductWelcome, ProductUninstal;
    std::wstring UserPath;
    bool AutoStartUp = false, StartMinim = false, Minimize2Tray = false;
    int32_t Opacity = 255; // 0..255, 255 = opaque
    // The opacity a form gets: Value when it fits one byte, else opaque (255).
    static uint8_t ValidOpacity(int32_t Value)
    {
        return Value >= 0 && Value <= 255 ? static_cast<uint8_t>(Value) : 255;
    }

    // Tests only: forgets the process-wide state, so that one test program can
    // construct an application object more than once. A program never calls it.
    static void ForgetProcessStateForTests();

protected:
    virtual void LoadSettings();
    virtual void SaveSettings();
    virtual void DefaultSettings();

    bool FShowOnError = false;
    int32_t FHideHint = 0;
    std::wstring FLastFolder;
    std::wstring FSingleInstClassName;
    bool FRunningFirstTime = false;
    THintType FHintType = htOff;
};

// Process-wide state.
extern bool Initializing;  // from the start of construction until EndInitialization
extern bool Portable;      // "portable.marker" lies beside the executable
// The application object as non-visual code sees it; set by the visual TAppData
// (or by a program that uses TAppDataCore alone), cleared when the object goes.
extern TAppDataCore* AppDataCore;
