#include "visual/QuillVcl.Common.Registry.h"

#include <windows.h>

#include <algorithm>

namespace {

// The key path as the registry API takes it: relative to the root.
std::wstring RelativeKey(const std::wstring& key)
{
    return (!key.empty() && key.front() == L'\\') ? key.substr(1) : key;
}

// An open registry key, closed on every path out of the call that opened it.
class TRegKey {
public:
    TRegKey() = default;
    ~TRegKey()
    {
        if (FHandle) RegCloseKey(FHandle);
    }
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    bool Open(HKEY root, const std::wstring& key, REGSAM access)
    {
        return RegOpenKeyExW(root, RelativeKey(key).c_str(), 0, access, &FHandle) == ERROR_SUCCESS;
    }
    bool OpenOrCreate(HKEY root, const std::wstring& key, REGSAM access)
    {
        return RegCreateKeyExW(root, RelativeKey(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                               &FHandle, nullptr) == ERROR_SUCCESS;
    }
    HKEY Handle() const { return FHandle; }
    // Takes over an open handle.
    void Adopt(HKEY handle)
    {
        if (FHandle) RegCloseKey(FHandle);
        FHandle = handle;
    }

private:
    HKEY FHandle = nullptr;
};

} // namespace

bool RegistryKeyExists(HKEY Root, const std::wstring& Key, TRegistryView View)
{
    TRegKey key;
    return key.Open(Root, Key, KEY_READ | (View == rvNative ? KEY_WOW64_64KEY : 0));
}

bool RegistryDeleteKey(HKEY Root, const std::wstring& Key)
{
    // An empty path would name the root itself.
    Assert(!RelativeKey(Key).empty(), L"RegistryDeleteKey: Key parameter cannot be empty");
    // Split into parent and name so the deletion runs on a parent opened with
    // write rights only; the system refuses to delete a key that has subkeys.
    const std::wstring path = RelativeKey(Key);
    const size_t cut = path.find_last_of(L'\\');
    TRegKey parent;
    if (cut == std::wstring::npos) return RegDeleteKeyW(Root, path.c_str()) == ERROR_SUCCESS;
    if (!parent.Open(Root, path.substr(0, cut), KEY_WRITE)) return false;
    return RegDeleteKeyW(parent.Handle(), path.substr(cut + 1).c_str()) == ERROR_SUCCESS;
}

std::wstring RegistryReadString(HKEY Root, const std::wstring& Key, const std::wstring& Name,
                                const std::wstring& Default)
{
    TRegKey key;
    if (!key.Open(Root, Key, KEY_READ)) return Default;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key.Handle(), Name.c_str(), nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return Default;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryError(L"RegistryReadString: value \"" + Name + L"\" of key \"" + Key + L"\" is not a string");
    // The value may change between the two queries; ask again until it fits.
    std::wstring text;
    for (;;) {
        text.assign(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = RegQueryValueExW(key.Handle(), Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                                  &bytes);
        if (status == ERROR_MORE_DATA) {
            size = bytes;
            continue;
        }
        if (status != ERROR_SUCCESS) return Default;
        text.resize(bytes / sizeof(wchar_t));
        break;
    }
    // Stored strings usually carry their terminating zero; some do not.
    const size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

bool RegistryWriteString(HKEY Root, const std::wstring& Key, const std::wstring& Name, const std::wstring& Value,
                         bool LazyWrite)
{
    TRegKey key;
    if (!key.OpenOrCreate(Root, Key, KEY_WRITE)) return false;
    const DWORD bytes = static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(key.Handle(), Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()), bytes) !=
        ERROR_SUCCESS)
        throw ERegistryError(L"RegistryWriteString: failed to set value \"" + Name + L"\" of key \"" + Key + L"\"");
    if (!LazyWrite) RegFlushKey(key.Handle());
    return true;
}

bool RegistryKeyIsLink(HKEY Key)
{
    DWORD type = 0;
    return RegQueryValueExW(Key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           type == REG_LINK;
}

bool RegistryWriteStringAsItself(HKEY Root, const std::wstring& Key, const std::wstring& Name,
                                 const std::wstring& Value)
{
    const std::wstring path = RelativeKey(Key);
    TRegKey key;
    HKEY parent = Root;
    for (size_t begin = 0; begin <= path.size();) {
        const size_t end = std::min(path.find(L'\\', begin), path.size());
        const std::wstring name = path.substr(begin, end - begin);
        const REGSAM access = KEY_QUERY_VALUE | (end == path.size() ? KEY_SET_VALUE : KEY_CREATE_SUB_KEY);
        HKEY handle = nullptr;
        LSTATUS status = RegOpenKeyExW(parent, name.c_str(), REG_OPTION_OPEN_LINK, access, &handle);
        if (status == ERROR_FILE_NOT_FOUND) {
            // Made here, it is no link; one that appeared meanwhile is looked at again.
            DWORD disposition = 0;
            status = RegCreateKeyExW(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                     &handle, &disposition);
            if (status == ERROR_SUCCESS && disposition != REG_CREATED_NEW_KEY) {
                RegCloseKey(handle);
                continue;
            }
        }
        if (status != ERROR_SUCCESS) return false;
        key.Adopt(handle);
        if (RegistryKeyIsLink(handle))
            throw ERegistryError(L"The key " + path.substr(0, end) + L" is a registry link: nothing is written through it");
        parent = handle;
        begin = end + 1;
    }
    const DWORD bytes = static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(key.Handle(), Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()), bytes) !=
        ERROR_SUCCESS)
        throw ERegistryError(L"RegistryWriteStringAsItself: failed to set value \"" + Name + L"\" of key \"" + Key +
                             L"\"");
    return true;
}

std::vector<std::wstring> RegistrySubKeyNames(HKEY Root, const std::wstring& Key)
{
    std::vector<std::wstring> names;
    TRegKey key;
    if (!key.Open(Root, Key, KEY_READ)) return names;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key.Handle(), nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return names;
    std::wstring name(longest + 1, L'\0');
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        const LSTATUS status = RegEnumKeyExW(key.Handle(), index, name.data(), &length, nullptr, nullptr, nullptr,
                                             nullptr);
        if (status == ERROR_MORE_DATA) { // a longer subkey appeared meanwhile
            name.assign(name.size() * 2, L'\0');
            --index;
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        names.emplace_back(name.data(), length);
    }
    return names;
}
