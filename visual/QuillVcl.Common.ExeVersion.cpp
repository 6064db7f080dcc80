#include <windows.h>

#include "visual/QuillVcl.Common.ExeVersion.h"

#include <cstring>
#include <optional>
#include <vector>

#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"

bool GetVersionInfoFile(const std::wstring& FileName, RFixedFileInfo& Info)
{
    if (FileName.empty()) throw EQuillError(L"GetVersionInfoFile: FileName parameter cannot be empty");
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(FileName.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(FileName.c_str(), 0, size, data.data())) return false;
    void* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", &fixed, &length) || length != sizeof(VS_FIXEDFILEINFO)) return false;
    static_assert(sizeof(VS_FIXEDFILEINFO) == sizeof(RFixedFileInfo));
    std::memcpy(&Info, fixed, sizeof(Info));
    return true;
}

namespace {
// The running program's version cannot change while it runs: read it once
// (every form's caption asks for it).
bool OwnVersion(RFixedFileInfo& info)
{
    static const std::optional<RFixedFileInfo> own = []() -> std::optional<RFixedFileInfo> {
        RFixedFileInfo read{};
        if (GetVersionInfoFile(platform::ExecutablePath(), read)) return read;
        return std::nullopt;
    }();
    if (own) info = *own;
    return own.has_value();
}
} // namespace

std::wstring GetVersionInfo(bool ShowBuildNo)
{
    RFixedFileInfo info{};
    if (!OwnVersion(info)) return L"N/A";
    std::wstring text = std::to_wstring(HIWORD(info.FileVersionMS)) + L"." + std::to_wstring(LOWORD(info.FileVersionMS)) +
                        L"." + std::to_wstring(HIWORD(info.FileVersionLS));
    if (ShowBuildNo) text += L"." + std::to_wstring(LOWORD(info.FileVersionLS));
    return text;
}

std::wstring GetVersionInfoV() { return L" v" + GetVersionInfo(false); }

uint16_t GetVersionInfoMajor()
{
    RFixedFileInfo info{};
    return OwnVersion(info) ? HIWORD(info.FileVersionMS) : 0;
}

uint16_t GetVersionInfoMinor()
{
    RFixedFileInfo info{};
    return OwnVersion(info) ? LOWORD(info.FileVersionMS) : 0;
}
