#pragma once
// The few facts about the operating system that the portable core needs.
// One implementation for Win32 (Platform.Win32.cpp) and one for POSIX
// (Platform.Posix.cpp); nothing else in core/ includes an OS header.
//
// Paths are Windows paths. The POSIX side accepts backslashes as separators,
// so core logic that builds paths with '\' behaves alike on both sides.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of an environment variable of this process, empty when it is not set.
std::wstring EnvironmentVariable(const std::wstring& name);

// Full path of the running executable.
std::wstring ExecutablePath();

enum class KnownFolder {
    RoamingAppData, // %APPDATA%               (POSIX: $XDG_CONFIG_HOME or ~/.config)
    LocalAppData,   // %LOCALAPPDATA%          (POSIX: $XDG_DATA_HOME or ~/.local/share)
    CommonAppData,  // C:\ProgramData          (POSIX: $QUILL_COMMON_APPDATA or /tmp/quill-common)
    Documents,      // the user's Documents    (POSIX: ~/Documents)
};

// The folder with a trailing separator, or empty when the system reports none.
std::wstring KnownFolderPath(KnownFolder folder);

// The temporary folder with a trailing separator.
std::wstring TempFolder();

// Local time as days since 30 December 1899 (fraction = time of day).
double Now();

// File system tests. FollowLink: a symbolic link counts as what it points to;
// otherwise the link itself is tested.
bool DirectoryExists(const std::wstring& path, bool followLink = true);
bool FileExists(const std::wstring& path, bool followLink = true);

// Creates the folder and every missing parent. False when it could not.
bool CreateDirectories(const std::wstring& path);

// The system's description of an error code (GetLastError() / errno), without
// a trailing line break.
std::wstring SystemErrorText(int code);

// Whole files. Each returns an empty text on success, otherwise the system's
// description of the failure.
std::wstring ReadWholeFile(const std::wstring& path, std::string& bytes);
enum class FileWrite { Truncate, Append, TruncateAndFlush };
// Creates the file when it is missing. TruncateAndFlush also waits until the
// bytes are on the disk, for a file that is about to replace another.
std::wstring WriteWholeFile(const std::wstring& path, std::string_view bytes, FileWrite mode);
// Puts source in the place of target in one step: a reader sees the old target
// or the new one, never a mixture. Target need not exist.
std::wstring ReplaceFileWith(const std::wstring& source, const std::wstring& target);
bool RemoveFile(const std::wstring& path);
// The entries directly inside a folder ("." and ".." left out), in the order
// the system lists them; empty when the folder cannot be read. IsFolder
// follows a link to what it points to.
struct FolderEntry {
    std::wstring Name;
    bool IsFolder;
};
std::vector<FolderEntry> ListFolder(const std::wstring& folder);

// The path in the form the OS calls take (identity on Windows; '\' -> '/' on POSIX).
std::wstring NativePath(std::wstring_view path);

// The ANSI code page.
std::string WideToAnsiCodePage(std::wstring_view text);
std::wstring AnsiCodePageToWide(std::string_view bytes);

// The user's regional formats.
wchar_t DecimalSeparator();
std::wstring ShortDateFormat(); // e.g. "dd/MM/yyyy"

// Work queued from any thread to run on the interface thread. The toolkit
// installs a hook that posts to its message window; without one, calls wait in
// an internal queue until ProcessQueuedCalls runs on the interface thread.
using QueuedCall = std::function<void()>;
void SetQueueHook(std::function<void(QueuedCall)> hook);
void QueueToMainThread(QueuedCall call);
size_t ProcessQueuedCalls(); // runs what waits in the internal queue; returns how many
bool IsMainThread();         // the thread that loaded the program

} // namespace platform
