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

// Which keys a path names. rvProcess: the process's own view, in which a 32-bit
// program on 64-bit Windows finds HKLM\SOFTWARE\WOW6432Node\X under
// SOFTWARE\X. rvNative: the keys where they lie (the 64-bit view), for a path
// that names WOW6432Node itself; the same keys for a 32-bit and a 64-bit program.
enum TRegistryView { rvProcess, rvNative };

bool RegistryKeyExists(HKEY Root, const std::wstring& Key, TRegistryView View = rvProcess);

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

// Writes a REG_SZ value as RegistryWriteString does, but reaches the key from
// Root one key at a time, each opened (or created) as itself: a registry link
// on the way is never followed, and the call raises ERegistryError naming it.
// For what a program with administrator rights writes below a root that a
// program without them can change (HKEY_CURRENT_USER).
bool RegistryWriteStringAsItself(HKEY Root, const std::wstring& Key, const std::wstring& Name,
                                 const std::wstring& Value);

// Whether a key, opened as itself (REG_OPTION_OPEN_LINK), is a registry link:
// a link carries its target in the value "SymbolicLinkValue" of the type REG_LINK.
bool RegistryKeyIsLink(HKEY Key);

// The names of the key's direct subkeys in the system's order; empty when the
// key cannot be opened for reading.
std::vector<std::wstring> RegistrySubKeyNames(HKEY Root, const std::wstring& Key);
