#pragma once
// One registry operation per call under a predefined root (HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE, ...). Key paths are relative to the root, components
// separated by backslashes; a leading backslash is allowed. Every call opens
// and closes its own key handles; keys are seen in the process's default view.
// Missing keys and values are answered through the results; registry errors
// after a key was opened (a value of the wrong type, a refused write) raise
// ERegistryError.
#include <string>
#include <vector>

#include "core/QuillCore.Error.h"

// The registry's root handles without <windows.h>; the same type as there.
struct HKEY__;
typedef struct HKEY__* HKEY;

class ERegistryError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

bool RegistryKeyExists(HKEY Root, const std::wstring& Key);

// Deletes a key that has no subkeys; false when it has some or cannot be
// deleted (callers that want a tree delete the children first).
bool RegistryDeleteKey(HKEY Root, const std::wstring& Key);

// The string value Name, or Default when the key or the value is missing.
std::wstring RegistryReadString(HKEY Root, const std::wstring& Key, const std::wstring& Name,
                                const std::wstring& Default = L"");

// Writes a REG_SZ value, creating the key and its missing parents. False when
// the key cannot be opened or created. Without LazyWrite the key is flushed
// to disk before the call returns.
bool RegistryWriteString(HKEY Root, const std::wstring& Key, const std::wstring& Name, const std::wstring& Value,
                         bool LazyWrite = false);

// The names of the key's direct subkeys in the system's order; empty when the
// key cannot be opened for reading.
std::vector<std::wstring> RegistrySubKeyNames(HKEY Root, const std::wstring& Key);
