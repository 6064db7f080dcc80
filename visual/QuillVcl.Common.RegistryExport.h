#pragma once
// A registry tree as a .reg file in the format of Windows' own registry editor
// ("Windows Registry Editor Version 5.00", UTF-16LE with a byte order mark, CRLF
// line ends), so that double-clicking the file or `reg import` puts the tree
// back exactly: every value keeps its type and its bytes.
#include <string>

#include "visual/QuillVcl.Common.Registry.h"

// The whole file's text for the key Key under Root and all its subkeys, parents
// first, without the byte order mark. Raises ERegistryError naming the key or
// value when part of the tree cannot be read or has no form in the file format
// (a name with a line break), so a partial export never passes for a whole one.
std::wstring RegistryExportText(HKEY Root, const std::wstring& Key);

// Writes the export of Key into Folder (created when missing) as a new file
// BaseName + ".reg", or BaseName + " (2).reg" and so on when that name is
// taken: an existing file is never replaced. The file appears whole or not at
// all. Returns the new file's path; raises ERegistryError with the reason when
// the tree cannot be read or the file cannot be written.
std::wstring SaveRegistryExport(HKEY Root, const std::wstring& Key, const std::wstring& Folder,
                                const std::wstring& BaseName);
