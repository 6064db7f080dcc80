#pragma once
// The file version of an executable, from its version resource.
#include <cstdint>
#include <string>

// The system's fixed version record (VS_FIXEDFILEINFO), 52 bytes.
struct RFixedFileInfo {
    uint32_t Signature, StrucVersion;
    uint32_t FileVersionMS, FileVersionLS;
    uint32_t ProductVersionMS, ProductVersionLS;
    uint32_t FileFlagsMask, FileFlags, FileOS, FileType, FileSubtype;
    uint32_t FileDateMS, FileDateLS;
};
static_assert(sizeof(RFixedFileInfo) == 52);

// Fills Info from FileName's version resource; false when it has none.
// An empty FileName raises "GetVersionInfoFile: FileName parameter cannot be empty".
bool GetVersionInfoFile(const std::wstring& FileName, RFixedFileInfo& Info);

// The running executable's file version: "1.0.0", or "1.0.0.11" with the
// build number; "N/A" without version information.
std::wstring GetVersionInfo(bool ShowBuildNo = false);
// " v" and GetVersionInfo(false): " v1.0.0".
std::wstring GetVersionInfoV();
// The major and minor numbers of the file version; 0 without version information.
uint16_t GetVersionInfoMajor();
uint16_t GetVersionInfoMinor();
