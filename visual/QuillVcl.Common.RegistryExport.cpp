#include "visual/QuillVcl.Common.RegistryExport.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/platform/Platform.h"

namespace {

// The longest value name the registry allows, with room for its zero.
constexpr DWORD kValueNameChars = 16384;
// The longest key name, with room for its zero.
constexpr DWORD kKeyNameChars = 256;
// Hex data is wrapped as the registry editor wraps it: a line is broken after
// the first comma past this column, and continues indented by two blanks.
constexpr size_t kHexLineLimit = 76;

const wchar_t* RootName(HKEY root)
{
    static const struct {
        HKEY Root;
        const wchar_t* Name;
    } roots[] = {
        {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"}, {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"},
        {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT"}, {HKEY_USERS, L"HKEY_USERS"},
        {HKEY_CURRENT_CONFIG, L"HKEY_CURRENT_CONFIG"},
    };
    for (const auto& r : roots)
        if (r.Root == root) return r.Name;
    throw ERegistryError(L"RegistryExportText: Root is not a predefined registry root");
}

[[noreturn]] void Fail(const std::wstring& what, LSTATUS status)
{
    throw ERegistryError(what + L": " + platform::SystemErrorText(static_cast<int>(status)));
}

// An open key, closed when it leaves scope.
class TKey {
public:
    TKey() = default;
    explicit TKey(HKEY handle) : FHandle(handle) {}
    ~TKey()
    {
        if (FHandle) RegCloseKey(FHandle);
    }
    TKey(TKey&& other) noexcept : FHandle(std::exchange(other.FHandle, nullptr)) {}
    TKey& operator=(TKey&& other) noexcept
    {
        std::swap(FHandle, other.FHandle);
        return *this;
    }
    operator HKEY() const { return FHandle; }

private:
    HKEY FHandle = nullptr;
};

// The native registry calls that work on a key by its handle: the one way to
// delete a registry link itself, and the key's name in the registry's own
// namespace. ntdll is part of every process.
template <class TFunction>
TFunction NativeFunction(const char* name)
{
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

// The key's full name in the registry's own namespace ("\REGISTRY\USER\...").
bool NativeName(HKEY key, std::wstring& name)
{
    using TQueryKey = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const auto queryKey = NativeFunction<TQueryKey>("NtQueryKey");
    constexpr int kKeyNameInformation = 3;
    std::vector<BYTE> buffer(1024);
    for (;;) {
        ULONG needed = 0;
        const LONG status =
            queryKey(key, kKeyNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        const bool tooSmall = status == static_cast<LONG>(0x80000005) || status == static_cast<LONG>(0xC0000023);
        if (tooSmall && buffer.size() < (1u << 20)) {
            buffer.resize(std::max<size_t>(needed, buffer.size() * 2));
            continue;
        }
        if (status < 0) return false;
        ULONG bytes = 0;
        std::memcpy(&bytes, buffer.data(), sizeof bytes);
        name.assign(reinterpret_cast<const wchar_t*>(buffer.data() + sizeof bytes), bytes / sizeof(wchar_t));
        return true;
    }
}

// What has a name (the name itself is left out of the message: it would break the line).
void RefuseLineBreaks(const std::wstring& name, const std::wstring& what);

// The key that a registry link, opened as itself, points at. A link holds its
// target and nothing else; one that holds more is refused rather than
// deleted with values that no backup keeps.
std::wstring LinkTarget(HKEY link, const std::wstring& fullPath)
{
    DWORD subKeys = 0, values = 0;
    LSTATUS status = RegQueryInfoKeyW(link, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                      nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) Fail(L"Cannot read the registry link " + fullPath, status);
    DWORD type = 0, size = 0;
    status = RegQueryValueExW(link, L"SymbolicLinkValue", nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS || type != REG_LINK || subKeys != 0 || values != 1)
        throw ERegistryError(L"The registry link " + fullPath + L" holds more than the key it points at");
    // Stored without a terminating zero.
    std::wstring target(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    status = RegQueryValueExW(link, L"SymbolicLinkValue", nullptr, &type, reinterpret_cast<BYTE*>(target.data()),
                              &bytes);
    if (status != ERROR_SUCCESS) Fail(L"Cannot read the registry link " + fullPath, status);
    target.resize(bytes / sizeof(wchar_t));
    while (!target.empty() && target.back() == L'\0')
        target.pop_back();
    if (target.empty()) target = L"(nothing)";
    RefuseLineBreaks(target, L"The target of the registry link " + fullPath);
    return target;
}

// Opens Name below Parent as the key itself, where it lies: a registry link is
// opened as the link, never followed. LinkTarget receives what a link points at, and stays
// empty for an ordinary key. A key is a link when opening it the ordinary way
// gives another key, or none.
LSTATUS OpenAsItself(HKEY parent, const std::wstring& name, REGSAM access, const std::wstring& fullPath, TKey& key,
                     std::wstring& linkTarget)
{
    HKEY handle = nullptr;
    const LSTATUS status =
        RegOpenKeyExW(parent, name.c_str(), REG_OPTION_OPEN_LINK, access | KEY_WOW64_64KEY, &handle);
    if (status != ERROR_SUCCESS) return status;
    key = TKey(handle);
    linkTarget.clear();
    std::wstring own, reached;
    if (!NativeName(key, own)) Fail(L"Cannot read the key " + fullPath, ERROR_INVALID_HANDLE);
    HKEY followed = nullptr;
    const bool same =
        RegOpenKeyExW(parent, name.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &followed) == ERROR_SUCCESS &&
        NativeName(followed, reached) && reached == own;
    if (followed) RegCloseKey(followed);
    if (!same) linkTarget = LinkTarget(key, fullPath);
    return ERROR_SUCCESS;
}

// The tree's own key, reached from the root one key at a time, each opened as
// itself. A link on the way is refused: what it points at is no part of the tree.
TKey OpenTreeKey(HKEY root, const std::wstring& path, REGSAM access, const std::wstring& rootName)
{
    TKey key;
    HKEY parent = root;
    for (size_t begin = 0; begin <= path.size();) {
        const size_t end = std::min(path.find(L'\\', begin), path.size());
        const bool last = end == path.size();
        TKey next;
        std::wstring target;
        const LSTATUS status = OpenAsItself(parent, path.substr(begin, end - begin), last ? access : KEY_READ,
                                            rootName + L"\\" + path, next, target);
        if (status != ERROR_SUCCESS) Fail(L"Cannot read the key " + rootName + L"\\" + path, status);
        if (!target.empty())
            throw ERegistryError(L"The key " + rootName + L"\\" + path.substr(0, end) + L" is a registry link to " +
                                 target + L": nothing is read or deleted through it");
        key = std::move(next);
        parent = key;
        begin = end + 1;
    }
    return key;
}

std::wstring KeyName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// What has a name (the name itself is left out of the message: it would break the line).
void RefuseLineBreaks(const std::wstring& name, const std::wstring& what)
{
    if (name.find_first_of(L"\r\n") != std::wstring::npos)
        throw ERegistryError(what + L" has a line break, which a .reg file cannot hold");
}

// Text between quotes, with backslashes and quotation marks escaped.
std::wstring Quoted(const std::wstring& text)
{
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"') out += L'\\';
        out += c;
    }
    return out + L'"';
}

// A string value that the quoted form gives back byte for byte: whole UTF-16
// units, one terminating zero and no other, no line break. Anything else (a
// missing terminator, an embedded zero) is written as hex(1) to keep its bytes.
bool FitsQuotedString(const std::vector<BYTE>& data, size_t size)
{
    if (size < sizeof(wchar_t) || size % sizeof(wchar_t) != 0) return false;
    const size_t chars = size / sizeof(wchar_t);
    std::wstring text(chars, L'\0');
    std::memcpy(text.data(), data.data(), size);
    return text.back() == L'\0' && text.find_first_of(std::wstring(L"\r\n\0", 3)) == chars - 1;
}

void AppendHex(std::wstring& out, size_t lineStart, const BYTE* data, size_t size)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
        if (i + 1 == size) break;
        out += L',';
        if (out.size() - lineStart > kHexLineLimit) {
            out += L"\\\r\n  ";
            lineStart = out.size() - 2;
        }
    }
}

void AppendValue(std::wstring& out, const std::wstring& name, DWORD type, const std::vector<BYTE>& data, size_t size)
{
    const size_t lineStart = out.size();
    out += name.empty() ? std::wstring(L"@") : Quoted(name);
    out += L'=';
    wchar_t number[32];
    if (type == REG_SZ && FitsQuotedString(data, size)) {
        std::wstring text(size / sizeof(wchar_t) - 1, L'\0');
        std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
        out += Quoted(text);
    } else if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD value = 0;
        std::memcpy(&value, data.data(), sizeof value);
        swprintf(number, 32, L"dword:%08lx", static_cast<unsigned long>(value));
        out += number;
    } else {
        if (type == REG_BINARY) {
            out += L"hex:";
        } else {
            swprintf(number, 32, L"hex(%lx):", static_cast<unsigned long>(type));
            out += number;
        }
        AppendHex(out, lineStart, data.data(), size);
    }
    out += L"\r\n";
}

// The key's section: its path in brackets, then its values in the system's order.
void AppendKey(std::wstring& out, HKEY key, const std::wstring& fullPath)
{
    out += L"[" + fullPath + L"]\r\n";
    DWORD longestData = 0;
    LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      &longestData, nullptr, nullptr);
    if (status != ERROR_SUCCESS) Fail(L"Cannot read the key " + fullPath, status);
    std::wstring name(kValueNameChars, L'\0');
    // Never empty: given no buffer, the system reports the size and no data.
    std::vector<BYTE> data(std::max<DWORD>(longestData, 1));
    for (DWORD index = 0;;) {
        DWORD nameChars = kValueNameChars;
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = 0;
        status = RegEnumValueW(key, index, name.data(), &nameChars, nullptr, &type, data.data(), &size);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_MORE_DATA) { // the value grew since the key was asked
            data.resize(std::max<size_t>(size, data.size() * 2));
            continue;
        }
        if (status != ERROR_SUCCESS) Fail(L"Cannot read a value of the key " + fullPath, status);
        const std::wstring valueName(name.data(), nameChars);
        RefuseLineBreaks(valueName, L"A value name in the key " + fullPath);
        AppendValue(out, valueName, type, data, size);
        ++index;
    }
    out += L"\r\n";
}

std::vector<std::wstring> SubKeyNames(HKEY key, const std::wstring& fullPath)
{
    std::vector<std::wstring> names;
    wchar_t name[kKeyNameChars];
    for (DWORD index = 0;; ++index) {
        DWORD chars = kKeyNameChars;
        const LSTATUS status = RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) Fail(L"Cannot list the subkeys of " + fullPath, status);
        names.emplace_back(name, chars);
        RefuseLineBreaks(names.back(), L"A subkey name of " + fullPath);
    }
    return names;
}

// A new, empty file under a name of its own in Folder; never one that exists.
HANDLE CreateNewFile(const std::wstring& folder, const std::wstring& baseName, std::wstring& path)
{
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        path = folder + L"~" + baseName + L"." + std::to_wstring(attempt) + L".tmp";
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

RRegistryExport ExportRegistryTree(HKEY Root, const std::wstring& Key)
{
    const std::wstring start = (!Key.empty() && Key.front() == L'\\') ? Key.substr(1) : Key;
    Assert(!start.empty(), L"RegistryExportText: Key parameter cannot be empty");
    const std::wstring rootName = RootName(Root);

    RRegistryExport result;
    result.Root = Root;
    result.Text = L"Windows Registry Editor Version 5.00\r\n\r\n";
    // Parents first, children in the system's order. The keys still to visit
    // wait in a list of their own, not on the call stack, so a tree of any
    // depth is exported; each holds its parent open, so that it is opened
    // below the very key that listed it.
    struct TPending {
        std::shared_ptr<TKey> Parent; // none for the tree's own key
        std::wstring Path;
        size_t Depth;
    };
    std::vector<TPending> pending{{nullptr, start, 0}};
    while (!pending.empty()) {
        const TPending item = std::move(pending.back());
        pending.pop_back();
        const std::wstring fullPath = rootName + L"\\" + item.Path;
        auto key = std::make_shared<TKey>();
        std::wstring target;
        if (!item.Parent) {
            *key = OpenTreeKey(Root, item.Path, KEY_READ, rootName);
        } else {
            const LSTATUS status = OpenAsItself(*item.Parent, KeyName(item.Path), KEY_READ, fullPath, *key, target);
            if (status != ERROR_SUCCESS) Fail(L"Cannot read the key " + fullPath, status);
        }
        const size_t begin = result.Text.size();
        if (!target.empty()) {
            // A comment, which an import passes over.
            result.Text += L"; [" + fullPath + L"] is a registry link to " + target +
                           L": a .reg file cannot hold a link, and what it points at is no part of this tree\r\n\r\n";
        } else {
            AppendKey(result.Text, *key, fullPath);
            const std::vector<std::wstring> children = SubKeyNames(*key, fullPath);
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.push_back({key, item.Path + L"\\" + *child, item.Depth + 1});
        }
        result.Keys.push_back({item.Path, item.Depth, target, result.Text.substr(begin)});
    }
    return result;
}

std::wstring RegistryExportText(HKEY Root, const std::wstring& Key) { return ExportRegistryTree(Root, Key).Text; }

bool DeleteExportedTree(const RRegistryExport& Export)
{
    using TDeleteKey = LONG(NTAPI*)(HANDLE);
    static const auto deleteKey = NativeFunction<TDeleteKey>("NtDeleteKey");
    const std::wstring rootName = RootName(Export.Root);
    constexpr REGSAM kAccess = DELETE | KEY_READ;

    // The key being visited and all its parents, each open as itself; a key
    // that could not be opened as the one the export holds has no handle.
    struct TVisited {
        TKey Key;
        const RExportedKey* Exported;
    };
    std::vector<TVisited> visited;
    bool treeDeleted = false;
    // Leaves the deepest key, its subkeys done: deleted when it is still what
    // the export holds (a subkey left in it makes the system refuse).
    auto leave = [&] {
        TVisited& last = visited.back();
        bool deleted = false;
        if (last.Key) {
            bool unchanged = !last.Exported->LinkTarget.empty();
            if (!unchanged) {
                try {
                    std::wstring now;
                    AppendKey(now, last.Key, rootName + L"\\" + last.Exported->Path);
                    unchanged = now == last.Exported->Section;
                } catch (const ERegistryError&) {
                }
            }
            deleted = unchanged && deleteKey(last.Key) >= 0;
        }
        if (visited.size() == 1) treeDeleted = deleted;
        visited.pop_back();
    };
    // The keys come parents first: a key's subkeys are done when the next
    // key is no deeper than it.
    for (const RExportedKey& exported : Export.Keys) {
        while (visited.size() > exported.Depth)
            leave();
        TVisited entry{TKey(), &exported};
        try {
            if (visited.empty()) {
                entry.Key = OpenTreeKey(Export.Root, exported.Path, kAccess, rootName);
            } else if (visited.back().Key) {
                TKey key;
                std::wstring target;
                if (OpenAsItself(visited.back().Key, KeyName(exported.Path), kAccess,
                                 rootName + L"\\" + exported.Path, key, target) == ERROR_SUCCESS &&
                    target == exported.LinkTarget)
                    entry.Key = std::move(key);
            }
        } catch (const ERegistryError&) {
            // Gone, or turned into something the export does not hold: it stays.
        }
        visited.push_back(std::move(entry));
    }
    while (!visited.empty())
        leave();
    return treeDeleted;
}

std::wstring SaveRegistryExport(HKEY Root, const std::wstring& Key, const std::wstring& Folder,
                                const std::wstring& BaseName)
{
    return SaveRegistryExport(ExportRegistryTree(Root, Key), Folder, BaseName);
}

std::wstring SaveRegistryExport(const RRegistryExport& Export, const std::wstring& Folder,
                                const std::wstring& BaseName)
{
    const std::wstring& text = Export.Text;
    std::string bytes = "\xFF\xFE"; // UTF-16LE, as wchar_t is on Windows
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));

    const std::wstring folder = (Folder.empty() || Folder.back() == L'\\') ? Folder : Folder + L'\\';
    if (!platform::CreateDirectories(folder))
        throw ERegistryError(L"Cannot create the folder " + folder + L": " +
                             platform::SystemErrorText(static_cast<int>(GetLastError())));

    // Written under a name of its own and renamed when complete, so a reader
    // never finds half a backup. CREATE_NEW never opens or truncates a file
    // (or a link) that someone else put there.
    const std::wstring firstName = folder + BaseName + L".reg";
    std::wstring temporary;
    HANDLE file = CreateNewFile(folder, BaseName, temporary);
    if (file == INVALID_HANDLE_VALUE)
        throw ERegistryError(L"Cannot write the file " + firstName + L": " +
                             platform::SystemErrorText(static_cast<int>(GetLastError())));
    DWORD error = ERROR_SUCCESS;
    for (size_t done = 0; done < bytes.size() && error == ERROR_SUCCESS;) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            error = GetLastError();
        done += written;
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();

    for (int number = 1; error == ERROR_SUCCESS && number <= 1000; ++number) {
        const std::wstring target =
            number == 1 ? firstName : folder + BaseName + L" (" + std::to_wstring(number) + L").reg";
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return target;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) error = GetLastError();
    }
    DeleteFileW(temporary.c_str());
    throw ERegistryError(L"Cannot write the file " + firstName + L": " +
                         platform::SystemErrorText(static_cast<int>(error == ERROR_SUCCESS ? ERROR_FILE_EXISTS : error)));
}
