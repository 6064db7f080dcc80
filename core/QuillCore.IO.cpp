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
    // A file at a root ("C:\a.txt", "C:/a.txt", "\a.txt") keeps the root's own
    // separator, whichever it is.
    const bool atRoot = folder.empty() || (folder.size() == 2 && folder[1] == L':');
    return atRoot ? std::wstring(Path.substr(0, cut + 1)) : Trail(folder);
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

// ---- Listing files ----

bool MatchesMask(std::wstring_view Name, std::wstring_view Mask)
{
    if (Mask == L"*" || Mask == L"*.*") return true;
    // Greedy wildcard match with one point of return for the last '*'.
    size_t n = 0, m = 0, starMask = std::wstring_view::npos, starName = 0;
    while (n < Name.size()) {
        if (m < Mask.size() && Mask[m] == L'*') {
            starMask = m++;
            starName = n;
        }
        else if (m < Mask.size() && (Mask[m] == L'?' || FoldCase(Mask[m]) == FoldCase(Name[n]))) {
            ++m;
            ++n;
        }
        else if (starMask != std::wstring_view::npos) {
            m = starMask + 1;
            n = ++starName;
        }
        else
            return false;
    }
    while (m < Mask.size() && Mask[m] == L'*') ++m;
    return m == Mask.size();
}

namespace {

std::vector<std::wstring> SplitMasks(const std::wstring& fileType)
{
    std::vector<std::wstring> masks;
    size_t start = 0;
    for (;;) {
        const size_t end = fileType.find(L';', start);
        std::wstring mask = fileType.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        const size_t first = mask.find_first_not_of(L' ');
        const size_t last = mask.find_last_not_of(L' ');
        if (first != std::wstring::npos) masks.push_back(mask.substr(first, last - first + 1));
        if (end == std::wstring::npos) return masks;
        start = end + 1;
    }
}

bool FolderPathTooLong(const std::wstring& folder) { return folder.size() >= kMaxFolderPathLength; }

// Every subfolder below Folder at any depth, each followed by its own
// subfolders. A folder too long to list has no listable children either, so
// the walk also ends at folder links that loop back on themselves.
void CollectSubfolders(const std::wstring& folder, std::vector<std::wstring>& into)
{
    for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
        if (!entry.IsFolder) continue;
        const std::wstring sub = folder + entry.Name + L"\\";
        into.push_back(sub);
        if (!FolderPathTooLong(WithoutTrailingBackslash(sub))) CollectSubfolders(sub, into);
    }
}

void AddMatchingFiles(const std::wstring& folder, const std::vector<std::wstring>& masks, bool fullPath,
                      std::vector<std::wstring>& into)
{
    for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
        if (entry.IsFolder) continue;
        for (const std::wstring& mask : masks) {
            if (MatchesMask(entry.Name, mask)) {
                into.push_back(fullPath ? folder + entry.Name : entry.Name);
                break;
            }
        }
    }
}

bool Excluded(const std::wstring& folder, const std::vector<std::wstring>& excludeFolders)
{
    for (const std::wstring& excluded : excludeFolders)
        if (!excluded.empty() && FoldersOverlap(folder, excluded)) return true;
    return false;
}

} // namespace

std::vector<std::wstring> ListFilesOf(const std::wstring& Folder, const std::wstring& FileType, bool ReturnFullPath,
                                      bool DigSubdirectories, const std::vector<std::wstring>& ExcludeFolders)
{
    if (FolderPathTooLong(Folder))
        throw EInOutError(L"Path is longer than " + std::to_wstring(kMaxFolderPathLength) + L" characters!");
    if (!FolderExists(Folder)) throw EInOutError(L"Folder does not exist! \r\n" + Folder);

    const std::vector<std::wstring> masks = SplitMasks(FileType);
    const std::wstring root = Trail(Folder);
    std::vector<std::wstring> files;
    AddMatchingFiles(root, masks, ReturnFullPath, files);
    if (DigSubdirectories) {
        std::vector<std::wstring> subfolders;
        CollectSubfolders(root, subfolders);
        for (const std::wstring& sub : subfolders) {
            if (FolderPathTooLong(WithoutTrailingBackslash(sub)) || Excluded(sub, ExcludeFolders) || !FolderExists(sub)) continue;
            AddMatchingFiles(sub, masks, ReturnFullPath, files);
        }
    }
    return files;
}
