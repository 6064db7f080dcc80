#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "core/platform/Platform.h"

namespace platform {
namespace {

std::wstring WithTrailingBackslash(std::wstring path)
{
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

std::wstring LocaleText(LCTYPE type)
{
    wchar_t buffer[128] = {};
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128);
    return n > 0 ? std::wstring(buffer) : std::wstring();
}

bool HasAttributes(const std::wstring& path, bool followLink, bool wantDirectory)
{
    if (followLink) {
        // Opening the path follows every link; the handle's attributes are the target's.
        HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // The basic information alone: GetFileInformationByHandle also asks
            // for the volume's serial number, which under Wine is a round trip
            // to the mount manager (a dozen server requests per check).
            FILE_BASIC_INFO info;
            const BOOL ok = GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info);
            CloseHandle(h);
            if (ok) return ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == wantDirectory;
        }
        // Fall back to the plain attribute test (a folder we may not open, a root).
    }
    const DWORD attr = GetFileAttributesW(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return false;
    if (followLink && (attr & FILE_ATTRIBUTE_REPARSE_POINT)) return false; // dangling link
    return ((attr & FILE_ATTRIBUTE_DIRECTORY) != 0) == wantDirectory;
}

std::wstring LastErrorText() { return SystemErrorText(static_cast<int>(GetLastError())); }

} // namespace

std::wstring EnvironmentVariable(const std::wstring& name)
{
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

std::wstring SystemErrorText(int code)
{
    wchar_t* raw = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
    std::wstring text = n && raw ? std::wstring(raw, n) : L"System error " + std::to_wstring(static_cast<DWORD>(code));
    LocalFree(raw);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return text;
}

std::wstring ExecutablePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring KnownFolderPath(KnownFolder folder)
{
    KNOWNFOLDERID id;
    switch (folder) {
    case KnownFolder::RoamingAppData: id = FOLDERID_RoamingAppData; break;
    case KnownFolder::LocalAppData: id = FOLDERID_LocalAppData; break;
    case KnownFolder::CommonAppData: id = FOLDERID_ProgramData; break;
    case KnownFolder::Documents: id = FOLDERID_Documents; break;
    default: return {};
    }
    PWSTR raw = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw)) && raw) result = raw;
    CoTaskMemFree(raw);
    return WithTrailingBackslash(result);
}

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    return WithTrailingBackslash(std::wstring(buffer, n));
}

double Now()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100 ns from 1601-01-01; 109205 days lie between it and 1899-12-30.
    return static_cast<double>(u.QuadPart) / 864000000000.0 - 109205.0;
}

bool DirectoryExists(const std::wstring& path, bool followLink) { return HasAttributes(path, followLink, true); }

bool FileExists(const std::wstring& path, bool followLink) { return HasAttributes(path, followLink, false); }

bool CreateDirectories(const std::wstring& path)
{
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == L'\\' || trimmed.back() == L'/')) trimmed.pop_back();
    const size_t cut = trimmed.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > 0) {
        std::wstring parent = trimmed.substr(0, cut);
        if (!(parent.size() == 2 && parent[1] == L':') && !CreateDirectories(parent)) return false;
    }
    if (CreateDirectoryW(trimmed.c_str(), nullptr)) return true;
    return GetLastError() == ERROR_ALREADY_EXISTS && DirectoryExists(trimmed);
}

std::wstring ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastErrorText();
    std::wstring error;
    char buffer[65536];
    for (DWORD got = 0;;) {
        if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
            error = LastErrorText();
            break;
        }
        if (got == 0) break;
        bytes.append(buffer, got);
    }
    CloseHandle(h);
    return error;
}

std::wstring WriteWholeFile(const std::wstring& path, std::string_view bytes, FileWrite mode)
{
    const bool append = mode == FileWrite::Append;
    HANDLE h = CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastErrorText();
    std::wstring error;
    while (!bytes.empty() && error.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0)
            error = LastErrorText();
        else
            bytes.remove_prefix(written);
    }
    if (error.empty() && mode == FileWrite::TruncateAndFlush && !FlushFileBuffers(h)) error = LastErrorText();
    if (!CloseHandle(h) && error.empty()) error = LastErrorText();
    return error;
}

std::wstring ReplaceFileWith(const std::wstring& source, const std::wstring& target)
{
    // Windows refuses to replace a read-only file; Wine would replace it. Refuse alike.
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return LastErrorText();
    }
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    return LastErrorText();
}

bool RemoveFile(const std::wstring& path) { return DeleteFileW(path.c_str()) != 0; }

std::vector<FolderEntry> ListFolder(const std::wstring& folder)
{
    std::vector<FolderEntry> entries;
    std::wstring pattern = WithTrailingBackslash(folder) + L"*";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            isFolder = DirectoryExists(WithTrailingBackslash(folder) + name, true);
        entries.push_back({name, isFolder});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

std::wstring NativePath(std::wstring_view path) { return std::wstring(path); }

std::string WideToAnsiCodePage(std::wstring_view text)
{
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring AnsiCodePageToWide(std::string_view bytes)
{
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

wchar_t DecimalSeparator()
{
    const std::wstring s = LocaleText(LOCALE_SDECIMAL);
    return s.empty() ? L'.' : s[0];
}

std::wstring ShortDateFormat()
{
    const std::wstring s = LocaleText(LOCALE_SSHORTDATE);
    return s.empty() ? L"M/d/yyyy" : s;
}

} // namespace platform
