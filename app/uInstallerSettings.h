#pragma once
// Where the installer comes from and whom it must be signed by: the section
// "Installer" of the application's INI file, where a user can change them.
#include <cstdint>
#include <string>

struct RInstallerSettings {
    std::wstring Server;     // base address; the installer's fixed path is appended
    std::wstring Publisher;  // the signer the installer must carry
    int64_t MaxDownloadSize; // bytes; a larger answer ends the download
};

// The settings from the application's INI file, defaults for what it lacks.
RInstallerSettings LoadInstallerSettings();
// Writes the settings that the file does not hold yet with their defaults, so
// that the user finds them there; a value already in the file stays.
void WriteMissingInstallerSettings();
