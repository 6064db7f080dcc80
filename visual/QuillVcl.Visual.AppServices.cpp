#include "visual/QuillVcl.Visual.AppServices.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <iterator>
#include <random>

#include "core/QuillCore.AppData.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "core/platform/Platform.h"
#include "toolkit/Forms.h"
#include "visual/QuillVcl.Common.ComApartment.h"
#include "visual/QuillVcl.Common.IO.h"
#include "visual/QuillVcl.Common.Registry.h"

std::wstring VendorKeyPrefix = L"Software\\PrismWorks\\";

unsigned RegisterCopyDataID() { return RegisterWindowMessageW(kCopyDataMessageName); }

std::wstring CheckSingleInstanceClassName(const std::wstring& ClassName)
{
    if (ClassName.size() > kMaxWindowClassName)
        throw EQuillError(L"SetSingleInstanceName: the window class name is longer than " +
                          std::to_wstring(kMaxWindowClassName) + L" characters: " + ClassName);
    return ClassName;
}

bool InstanceRunning(const std::wstring& ClassName) { return FindWindowW(ClassName.c_str(), nullptr) != nullptr; }

bool ResurrectInstance(const std::wstring& ClassName, unsigned CopyDataID, const std::wstring& CommandLine)
{
    HWND other = FindWindowW(ClassName.c_str(), nullptr);
    if (!other) return false;
    COPYDATASTRUCT record = {};
    record.dwData = CopyDataID;
    record.cbData = static_cast<DWORD>(CommandLine.size() * sizeof(wchar_t));
    record.lpData = const_cast<wchar_t*>(CommandLine.data());
    SendMessageW(other, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    return true;
}

TCopyData DecodeCopyData(unsigned CopyDataID, intptr_t LParam)
{
    const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(LParam);
    if (!record) return {};
    return DecodeCopyDataRecord(CopyDataID, record->dwData, record->cbData, record->lpData);
}

void RestoreMainForm()
{
    TForm* main = Application->MainForm();
    Assert(main != nullptr, L"MainForm not created! Call CreateMainForm first.");
    main->Show();
    if (main->WindowState() == wsMinimized) main->SetWindowState(wsNormal);
    Application->Restore();
    SetForegroundWindow(static_cast<HWND>(main->Handle()));
    Application->BringToFront();
}

bool RunFileAtStartUp(const std::wstring& FilePath, bool Active)
{
    try {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey + 1, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        const std::wstring name = ExtractOnlyName(FilePath);
        bool done = true; // a value that is not there is as good as deleted
        if (Active) {
            const std::wstring quoted = L"\"" + FilePath + L"\"";
            done = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.c_str()),
                                  static_cast<DWORD>((quoted.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        }
        else
            RegDeleteValueW(key, name.c_str());
        RegCloseKey(key);
        return done;
    }
    catch (...) {
        return false;
    }
}

bool RunSelfAtStartUp(bool Active) { return RunFileAtStartUp(platform::ExecutablePath(), Active); }

void Restart()
{
    TComApartment apartment;
    ShellExecuteW(nullptr, L"open", platform::ExecutablePath().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    Application->Terminate();
}

namespace {

// Text in the OEM code page; empty when a character has no exact counterpart.
std::string ToConsoleCodePage(const std::wstring& Text)
{
    const UINT codePage = GetOEMCP();
    // UTF-8 holds everything and takes neither flag nor default-character check.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    BOOL* lossyCheck = codePage == CP_UTF8 ? nullptr : &lossy;
    const int size = static_cast<int>(Text.size());
    const int n = WideCharToMultiByte(codePage, flags, Text.data(), size, nullptr, 0, nullptr, lossyCheck);
    if (n <= 0 || lossy) return {};
    std::string bytes(n, '\0');
    WideCharToMultiByte(codePage, flags, Text.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

} // namespace

std::string SelfDeleteScript(const std::wstring& ExePath, const std::wstring& ScriptPath, int Tries)
{
    // Between tries the script waits about a second: ping sends its echoes one
    // second apart. It is named by its full path in the system folder, so
    // nothing in the current folder can stand in for it.
    wchar_t system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    const std::wstring format = L"set tries=0\r\n"
                                L":delete_exe\r\n"
                                L"del \"%s\"\r\n"
                                L"if not exist \"%s\" goto delete_script\r\n"
                                L"set /a tries+=1\r\n"
                                L"if %tries% geq " + std::to_wstring(Tries) + L" goto delete_script\r\n"
                                L"\"%s\" -n 2 127.0.0.1 >nul\r\n"
                                L"goto delete_exe\r\n"
                                L":delete_script\r\n"
                                L"del \"%s\"\r\n";
    // cmd expands "%" even between quotes: a path names itself only with every
    // "%" doubled. The other characters that cmd treats specially ("&", "^",
    // "(", ")") are plain text between the quotes, and no path holds a quote.
    auto quoted = [](const std::wstring& path) {
        std::wstring out;
        for (wchar_t c : path) {
            out += c;
            if (c == L'%') out += L'%';
        }
        return out;
    };
    const std::wstring values[] = {quoted(ExePath), quoted(ExePath), quoted(Trail(system) + L"ping.exe"),
                                   quoted(ScriptPath)};
    // One pass over the format: an inserted value is never searched again.
    std::wstring text;
    size_t next = 0;
    for (const wchar_t* c = format.c_str(); *c; ++c) {
        if (c[0] == L'%' && c[1] == L's') {
            text += values[next++];
            ++c;
        } else {
            text += *c;
        }
    }
    return ToConsoleCodePage(text);
}

std::wstring NewSelfDeleteScriptPath(const std::wstring& ExeShortName)
{
    const std::wstring temp = platform::TempFolder();
    wchar_t longForm[32768] = {};
    const DWORD n = GetLongPathNameW(temp.c_str(), longForm, 32768);
    const std::wstring folder = (n > 0 && n < 32768) ? Trail(longForm) : temp;
    std::random_device random; // the system's cryptographic generator on Windows
    wchar_t suffix[40];
    std::swprintf(suffix, std::size(suffix), L"-%08x%08x%08x%08x.BAT", random(), random(), random(), random());
    return folder + ExeShortName + suffix;
}

bool StartSelfDeleteScript(const std::wstring& ExePath, const std::wstring& ExeShortName, std::wstring* ScriptPath,
                           int Tries)
{
    // The temporary folder belongs to the user: a file or link already at the
    // name is never written through, a new name is drawn instead.
    std::wstring scriptPath;
    std::string script;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 4 && file == INVALID_HANDLE_VALUE; ++attempt) {
        scriptPath = NewSelfDeleteScriptPath(ExeShortName);
        script = SelfDeleteScript(ExePath, scriptPath, Tries);
        if (script.empty()) return false;
        file = CreateFileW(scriptPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool complete = WriteFile(file, script.data(), static_cast<DWORD>(script.size()), &written, nullptr) &&
                          written == script.size();
    CloseHandle(file);
    if (!complete) {
        DeleteFileW(scriptPath.c_str());
        return false;
    }
    if (ScriptPath) *ScriptPath = scriptPath;

    std::wstring commandLine = L"\"" + scriptPath + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &process)) {
        DeleteFileW(scriptPath.c_str());
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void SelfDelete()
{
    const std::wstring exe = platform::ExecutablePath();
    StartSelfDeleteScript(exe, ExtractOnlyName(exe)); // a failure is not reported; the program ends all the same
    Application->Terminate();
}

void SetMaxPriority() { SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS); }

void HideFromTaskbar() { ShowWindow(static_cast<HWND>(Application->Handle()), SW_HIDE); }

bool PromptForFileName(std::wstring& FileName, bool SaveDialog, const std::wstring& Filter,
                       const std::wstring& DefaultExt, const std::wstring& Title, const std::wstring& InitialDir,
                       std::wstring& LastUsedFolder)
{
    if (!FileNameDialog(FileName, SaveDialog, Filter, DefaultExt, Title, InitialDir)) return false;
    LastUsedFolder = ExtractFolder(FileName, true);
    return true;
}

namespace {

const wchar_t* const kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The program may run with administrator rights, and any program of the user
// can put a registry link at these keys: they are written as themselves, and
// a link on the way is refused with a warning in the log.
void WriteIgnoringFailure(const std::wstring& key, const std::wstring& name, const std::wstring& value)
{
    try {
        RegistryWriteStringAsItself(HKEY_CURRENT_USER, key, name, value);
    }
    catch (const EQuillError& e) {
        // A refused write is skipped; the start-up goes on.
        if (AppDataCore) AppDataCore->LogWarn(e.Message());
    }
}

// The uninstall command: the program is one file with nothing installed, so
// uninstalling it means deleting that file, which Explorer shows selected.
// Quoted, and both paths name files that exist.
std::wstring UninstallCommand(const std::wstring& AppFolder)
{
    wchar_t windows[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    const std::wstring exe = platform::ExecutablePath();
    return L"\"" + Trail(windows) + L"explorer.exe\" /select,\"" + AppFolder + exe.substr(exe.find_last_of(L'\\') + 1) +
           L"\"";
}

} // namespace

void WriteAppDataFolder(const std::wstring& AppName, const std::wstring& Folder)
{
    WriteIgnoringFailure(VendorKeyPrefix + AppName, L"App data path", Folder);
}

void WriteInstallationFolder(const std::wstring& AppName, const std::wstring& Folder)
{
    WriteIgnoringFailure(VendorKeyPrefix + AppName, L"Install path", Folder);
}

std::wstring ReadAppDataFolder(const std::wstring& UninstalledApp)
{
    return RegistryReadString(HKEY_CURRENT_USER, VendorKeyPrefix + UninstalledApp, L"App data path", L"");
}

std::wstring ReadInstallationFolder(const std::wstring& UninstalledApp)
{
    return RegistryReadString(HKEY_CURRENT_USER, VendorKeyPrefix + UninstalledApp, L"Install path", L"");
}

void RegisterUninstaller(const std::wstring& AppName, const std::wstring& AppFolder, const std::wstring& AppDataFolder)
{
    const std::wstring key = kUninstallKey + AppName;
    WriteIgnoringFailure(key, L"DisplayName", AppName);
    WriteIgnoringFailure(key, L"UninstallString", UninstallCommand(AppFolder));
    WriteAppDataFolder(AppName, AppDataFolder);
    WriteInstallationFolder(AppName, AppFolder);
}
