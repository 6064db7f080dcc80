#include <fcntl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <vector>

#include "core/QuillCore.Encoding.h"
#include "core/platform/Platform.h"

namespace platform {
std::wstring SystemErrorText(int code) { return Utf8ToWide(std::strerror(code)); }

namespace {

std::string Narrow(std::wstring_view path) { return WideToUtf8(NativePath(path)); }

std::wstring Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? Utf8ToWide(v) : std::wstring();
}

std::wstring WithTrailingSlash(std::wstring path)
{
    if (!path.empty() && path.back() != L'/') path += L'/';
    return path;
}

std::wstring ErrnoText() { return SystemErrorText(errno); }

bool StatIs(const std::wstring& path, bool followLink, mode_t type)
{
    struct stat st;
    const std::string p = Narrow(path);
    const int rc = followLink ? stat(p.c_str(), &st) : lstat(p.c_str(), &st);
    return rc == 0 && (st.st_mode & S_IFMT) == type;
}

// Windows-1252 for the bytes 0x80..0x9F; the rest of the page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

std::wstring EnvironmentVariable(const std::wstring& name) { return Env(WideToUtf8(name).c_str()); }

std::wstring ExecutablePath()
{
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? Utf8ToWide(std::string_view(buffer.data(), static_cast<size_t>(n))) : std::wstring();
}

std::wstring KnownFolderPath(KnownFolder folder)
{
    const std::wstring home = Env("HOME");
    switch (folder) {
    case KnownFolder::RoamingAppData: {
        const std::wstring x = Env("XDG_CONFIG_HOME");
        return WithTrailingSlash(!x.empty() ? x : home.empty() ? L"" : home + L"/.config");
    }
    case KnownFolder::LocalAppData: {
        const std::wstring x = Env("XDG_DATA_HOME");
        return WithTrailingSlash(!x.empty() ? x : home.empty() ? L"" : home + L"/.local/share");
    }
    case KnownFolder::CommonAppData: {
        const std::wstring x = Env("QUILL_COMMON_APPDATA");
        return WithTrailingSlash(!x.empty() ? x : L"/tmp/quill-common");
    }
    case KnownFolder::Documents:
        return home.empty() ? L"" : WithTrailingSlash(home + L"/Documents");
    }
    return {};
}

std::wstring TempFolder()
{
    const std::wstring t = Env("TMPDIR");
    return WithTrailingSlash(t.empty() ? L"/tmp" : t);
}

double Now()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    std::tm local;
    const time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    const double localSeconds = static_cast<double>(secs) + static_cast<double>(local.tm_gmtoff) + tv.tv_usec / 1e6;
    // 25569 days lie between 1899-12-30 and the Unix epoch.
    return localSeconds / 86400.0 + 25569.0;
}

bool DirectoryExists(const std::wstring& path, bool followLink) { return StatIs(path, followLink, S_IFDIR); }

bool FileExists(const std::wstring& path, bool followLink)
{
    struct stat st;
    const std::string p = Narrow(path);
    const int rc = followLink ? stat(p.c_str(), &st) : lstat(p.c_str(), &st);
    return rc == 0 && !S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::wstring& path)
{
    std::string p = Narrow(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return false;
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            const std::string part = p.substr(0, i);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    return DirectoryExists(path);
}

std::wstring ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    const int fd = open(Narrow(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrnoText();
    std::wstring error;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = ErrnoText();
        if (got <= 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return error;
}

std::wstring WriteWholeFile(const std::wstring& path, std::string_view bytes, FileWrite mode)
{
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == FileWrite::Append ? O_APPEND : O_TRUNC);
    const int fd = open(Narrow(path).c_str(), flags, 0666);
    if (fd < 0) return ErrnoText();
    std::wstring error;
    while (!bytes.empty() && error.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            error = ErrnoText();
        else
            bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (error.empty() && mode == FileWrite::TruncateAndFlush && fsync(fd) != 0) error = ErrnoText();
    if (close(fd) != 0 && error.empty()) error = ErrnoText();
    return error;
}

std::wstring ReplaceFileWith(const std::wstring& source, const std::wstring& target)
{
    return rename(Narrow(source).c_str(), Narrow(target).c_str()) == 0 ? std::wstring() : ErrnoText();
}

bool RemoveFile(const std::wstring& path) { return unlink(Narrow(path).c_str()) == 0; }

std::vector<FolderEntry> ListFolder(const std::wstring& folder)
{
    std::vector<FolderEntry> entries;
    DIR* dir = opendir(Narrow(folder).c_str());
    if (!dir) return entries;
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::wstring wide = Utf8ToWide(name);
        entries.push_back({wide, DirectoryExists(base + wide, true)});
    }
    closedir(dir);
    return entries;
}

std::wstring NativePath(std::wstring_view path)
{
    std::wstring p(path);
    for (auto& c : p)
        if (c == L'\\') c = L'/';
    return p;
}

std::string WideToAnsiCodePage(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == c && c != 0xFFFD) mapped = static_cast<char>(0x80 + i);
        out += mapped;
    }
    return out;
}

std::wstring AnsiCodePageToWide(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out += (u >= 0x80 && u < 0xA0) ? static_cast<wchar_t>(kCp1252High[u - 0x80]) : static_cast<wchar_t>(u);
    }
    return out;
}

wchar_t DecimalSeparator() { return L'.'; }

std::wstring ShortDateFormat() { return L"dd/MM/yyyy"; }


} // namespace platform
