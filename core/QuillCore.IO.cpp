#include "core/QuillCore.IO.h"

#include "core/QuillCore.Error.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"

namespace {

std::wstring WithoutTrailingBackslash(std::wstring_view path)
{
    if (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
    return std::wstring(path);
}

} // namespace

// ---- Paths and folders ----

std::wstring Trail(std::wstring_view Path)
{
    std::wstring out(Path);
    if (!out.empty() && out.back() != L'\\') out += L'\\';
    return out;
}

bool FolderExists(const std::wstring& Path, bool FollowLink)
{
    return !Path.empty() && Path.back() != L' ' && platform::DirectoryExists(Path, FollowLink);
}

bool PathHasValidChars(std::wstring_view Path)
{
    if (Path.empty()) return false;
    for (wchar_t c : Path)
        if (c < 32 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'*' || c == L'?') return false;
    return true;
}

std::wstring ExtractFolder(std::wstring_view Path, bool EmptyOnInvalid)
{
    if (!PathHasValidChars(Path)) {
        if (EmptyOnInvalid) return {};
        throw EInOutError(L"The path is invalid!\r\n" + std::wstring(Path));
    }
    const size_t cut = Path.find_last_of(L"\\/");
    if (cut == std::wstring_view::npos) return {};
    std::wstring_view folder = Path.substr(0, cut);
    // A file at a root ("C:\a.txt", "\a.txt") keeps the root's separator.
    const bool atRoot = folder.empty() || (folder.size() == 2 && folder[1] == L':');
    return Trail(atRoot ? Path.substr(0, cut + 1) : folder);
}

std::wstring ExtractOnlyName(std::wstring_view Path)
{
    const size_t slash = Path.rfind(L'\\');
    std::wstring_view name = slash == std::wstring_view::npos ? Path : Path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? name : name.substr(0, dot));
}

std::wstring GetMyDocuments() { return platform::KnownFolderPath(platform::KnownFolder::Documents); }

bool SameFolder(std::wstring_view A, std::wstring_view B) { return SameTextAscii(Trail(A), Trail(B)); }

bool FoldersOverlap(std::wstring_view A, std::wstring_view B)
{
    if (A.empty() || B.empty()) return false;
    const std::wstring a = AsciiUpper(WithoutTrailingBackslash(A));
    const std::wstring b = AsciiUpper(WithoutTrailingBackslash(B));
    const std::wstring& longer = A.size() > B.size() ? a : b;
    const std::wstring& shorter = A.size() > B.size() ? b : a;
    return longer.compare(0, shorter.size(), shorter) == 0;
}

void CreateFolderChain(const std::wstring& Path)
{
    if (Path.empty()) throw EInOutError(L"Cannot create a folder: the path is empty");
    if (!PathHasValidChars(Path)) throw EInOutError(L"The path is invalid!\r\n" + Path);
    if (!platform::CreateDirectories(Path)) throw EInOutError(L"Cannot create the folder " + Path);
}

int ForceDirectories(const std::wstring& Path)
{
    Assert(!Path.empty(), L"ForceDirectories - Parameter is empty!");
    if (platform::DirectoryExists(Path, true)) return 0;
    try {
        CreateFolderChain(Path);
    } catch (const EInOutError&) {
        // The folder test below decides.
    }
    return FolderExists(Path) ? 1 : -1;
}
