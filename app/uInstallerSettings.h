#pragma once
// Where the installer comes from and whom it must be signed by. The server and
// the size limit are in the section "Installer" of the application's INI file,
// where a user can change them. The publisher decides what the program starts
// with administrator rights, so it is read from the machine's registry, where
// only administrators can write, never from the user's INI file.
#include <cstdint>
#include <string>

struct RInstallerSettings {
    std::wstring Server;     // base address; the installer's fixed path is appended
    std::wstring Publisher;  // the signer the installer must carry
    int64_t MaxDownloadSize; // bytes; a larger answer ends the download
    // The INI file asked for a larger limit than kMaxDownloadMiBLimit (its
    // value), which MaxDownloadSize holds instead; 0 when it did not.
    int64_t MaxDownloadMiBRefused = 0;
};

// The largest MaxDownloadMiB taken. The installer is a few megabytes and is
// held in memory whole (in a 32-bit process, at that): a larger value would
// only let a server fill the memory.
inline constexpr int kMaxDownloadMiBLimit = 128;

// The publisher's place: value "Publisher" of this key under HKEY_LOCAL_MACHINE
// (a 32-bit build sees it below WOW6432Node, as Windows redirects it).
inline constexpr const wchar_t* kInstallerPolicyKey = L"SOFTWARE\\Unsnarler\\Installer";

// The settings, with defaults for what is not set.
RInstallerSettings LoadInstallerSettings();
// True for an address that begins with "https://" (in any case) and names more.
bool IsHttpsAddress(const std::wstring& Address);
// Writes the INI settings that the file does not hold yet with their defaults,
// so that the user finds them there; a value already in the file stays.
void WriteMissingInstallerSettings();
