#include "visual/QuillVcl.Common.RegistryExport.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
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

// A key opened for reading, closed when it leaves scope.
class TReadKey {
public:
    TReadKey(HKEY root, const std::wstring& path, const std::wstring& fullPath)
    {
        const LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &FHandle);
        if (status != ERROR_SUCCESS) Fail(L"Cannot read the key " + fullPath, status);
    }
    ~TReadKey() { RegCloseKey(FHandle); }
    TReadKey(const TReadKey&) = delete;
    TReadKey& operator=(const TReadKey&) = delete;
    operator HKEY() const { return FHandle; }

private:
    HKEY FHandle = nullptr;
};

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

std::wstring RegistryExportText(HKEY Root, const std::wstring& Key)
{
    const std::wstring start = (!Key.empty() && Key.front() == L'\\') ? Key.substr(1) : Key;
    Assert(!start.empty(), L"RegistryExportText: Key parameter cannot be empty");
    const std::wstring rootName = RootName(Root);

    std::wstring out = L"Windows Registry Editor Version 5.00\r\n\r\n";
    // Parents first, children in the system's order. The keys still to visit
    // wait in a list of their own, not on the call stack, so a tree of any
    // depth is exported.
    std::vector<std::wstring> pending{start};
    while (!pending.empty()) {
        const std::wstring path = std::move(pending.back());
        pending.pop_back();
        const std::wstring fullPath = rootName + L"\\" + path;
        TReadKey key(Root, path, fullPath);
        AppendKey(out, key, fullPath);
        const std::vector<std::wstring> children = SubKeyNames(key, fullPath);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(path + L"\\" + *child);
    }
    return out;
}

std::wstring SaveRegistryExport(HKEY Root, const std::wstring& Key, const std::wstring& Folder,
                                const std::wstring& BaseName)
{
    const std::wstring text = RegistryExportText(Root, Key);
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
