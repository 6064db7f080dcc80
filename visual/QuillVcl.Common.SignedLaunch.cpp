#include "visual/QuillVcl.Common.SignedLaunch.h"

#include <windows.h>
#include <sddl.h>

#include <cwchar>
#include <random>

#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.AdminFolder.h"
#include "visual/QuillVcl.Common.Dialogs.h"
#include "visual/QuillVcl.Common.ExecuteShell.h"
#include "visual/QuillVcl.Common.Signature.h"
#include "visual/QuillVcl.Common.SystemPermissions.h"

namespace {

const wchar_t kFolderPrefix[] = L"Unsnarler launch ";
// ERROR_ELEVATION_REQUIRED, which the compiler's headers lack.
constexpr DWORD kElevationRequired = 740;

std::wstring NewFolderName()
{
    std::random_device random; // the system's cryptographic generator on Windows
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"%ls%08x%08x%08x%08x", kFolderPrefix, random(), random(), random(), random());
    return name;
}

bool IsLink(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

[[noreturn]] void RaiseLastError(const std::wstring& what)
{
    throw EInOutError(what + L": " + platform::SystemErrorText(static_cast<int>(GetLastError())));
}

// Creates the folder, which must not exist yet, with the access list for this process.
void CreateLaunchFolder(const std::wstring& folder)
{
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, FALSE};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring accessList = TSignedLaunch::FolderAccessList(RunsElevated());
    if (!accessList.empty()) {
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(accessList.c_str(), SDDL_REVISION_1, &descriptor,
                                                                  nullptr))
            RaiseLastError(L"Cannot prepare the access list of the folder " + folder);
        attributes.lpSecurityDescriptor = descriptor;
    }
    const BOOL created = CreateDirectoryW(folder.c_str(), &attributes);
    const DWORD error = GetLastError();
    if (descriptor) LocalFree(descriptor);
    if (!created) {
        SetLastError(error);
        RaiseLastError(L"Cannot create the folder " + folder);
    }
}

} // namespace

TSignedLaunch::TSignedLaunch(std::wstring ParentFolder) : FParentFolder(std::move(ParentFolder)) {}

TSignedLaunch::~TSignedLaunch() { Release(); }

std::wstring TSignedLaunch::FolderAccessList(bool Elevated)
{
    // Nothing is inherited from the parent folder, which may be one the
    // unelevated user controls.
    return Elevated ? kAdminFolderAccessList : L"";
}

void TSignedLaunch::RemoveEndedLaunchFolders(const std::wstring& ParentFolder)
{
    for (const platform::FolderEntry& entry : platform::ListFolder(ParentFolder)) {
        if (!entry.IsFolder || entry.Name.rfind(kFolderPrefix, 0) != 0 || IsLink(ParentFolder + entry.Name)) continue;
        const std::wstring folder = ParentFolder + entry.Name + L"\\";
        for (const platform::FolderEntry& file : platform::ListFolder(folder))
            if (!file.IsFolder && !IsLink(folder + file.Name)) DeleteFileW((folder + file.Name).c_str());
        RemoveDirectoryW(folder.c_str());
    }
}

bool TSignedLaunch::Prepare(const std::wstring& Source, const std::wstring& Publisher, std::wstring& Reason)
{
    Assert(FFolder.empty(), L"TSignedLaunch.Prepare: already prepared");
    Reason.clear();
    std::string bytes;
    const std::wstring readError = platform::ReadWholeFile(Source, bytes);
    if (!readError.empty()) throw EInOutError(L"Cannot read " + Source + L": " + readError);

    const std::wstring folder = (FParentFolder.empty() ? platform::TempFolder() : FParentFolder) + NewFolderName() + L"\\";
    CreateLaunchFolder(folder);
    FFolder = folder;
    FFileName = folder + Source.substr(Source.find_last_of(L"\\/") + 1);
    try {
        // A new file, so it takes the folder's access list.
        HANDLE file = CreateFileW(FFileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE) RaiseLastError(L"Cannot create " + FFileName);
        DWORD written = 0;
        const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (!wrote || written != bytes.size()) {
            SetLastError(wrote ? ERROR_HANDLE_DISK_FULL : error);
            RaiseLastError(L"Cannot write " + FFileName);
        }
        // Read access for us; others may only read too: no writing, renaming or deleting.
        FHold = CreateFileW(FFileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (FHold == INVALID_HANDLE_VALUE) {
            FHold = nullptr;
            RaiseLastError(L"Cannot open " + FFileName);
        }
    } catch (...) {
        Discard();
        throw;
    }
    if (VerifyFileSignature(FFileName, Publisher, Reason, FHold)) return true;
    Discard();
    return false;
}

bool TSignedLaunch::Start(bool ReportErrors, int WindowState)
{
    Assert(FHold != nullptr, L"TSignedLaunch.Start: nothing was prepared");
    // The held path itself, taken literally: no file type or verb is looked up
    // (the shell would look in classes the user's own registry can override),
    // no environment value in the path is expanded and nothing is searched.
    std::wstring commandLine = L"\"" + FFileName + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(WindowState);
    PROCESS_INFORMATION process{};
    bool started = CreateProcessW(FFileName.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  FFolder.c_str(), &startup, &process) != FALSE;
    const DWORD error = GetLastError();
    if (started) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else if (error == kElevationRequired && !RunsElevated()) {
        // Without administrator rights a program that asks for them can only be
        // started through the elevation prompt, where the user decides.
        started = ExecuteAsAdmin(FFileName, L"", nullptr);
    } else if (ReportErrors) {
        MessageError(L"Cannot start " + FFileName + L": " + platform::SystemErrorText(static_cast<int>(error)));
    }
    // Only once the process exists (its file mapped), or will not, is the hold let go.
    Release();
    return started;
}

void TSignedLaunch::Release()
{
    if (FHold) CloseHandle(static_cast<HANDLE>(FHold));
    FHold = nullptr;
}

void TSignedLaunch::Discard()
{
    Release();
    DeleteFileW(FFileName.c_str());
    RemoveDirectoryW(FFolder.c_str());
    FFolder.clear();
    FFileName.clear();
}
