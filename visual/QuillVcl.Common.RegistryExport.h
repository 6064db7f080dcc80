#pragma once
// A registry tree as a .reg file in the format of Windows' own registry editor
// ("Windows Registry Editor Version 5.00", UTF-16LE with a byte order mark, CRLF
// line ends), so that double-clicking the file or `reg import` puts the tree
// back exactly: every value keeps its type and its bytes.
//
// Every key is opened as itself, relative to its parent, never through a
// registry link: a link found in the tree is written as a comment line naming
// what it points at, and nothing below its target is read. The walk therefore
// sees a true tree and cannot loop. The tree's own key (or a key on its path)
// being a link is refused. Keys are seen where they lie (rvNative): a tree's
// path names WOW6432Node itself where it means it, and a 32-bit program opening
// it one key at a time in its own view would not find that key below its
// redirected SOFTWARE.
#include <cstddef>
#include <string>
#include <vector>

#include "visual/QuillVcl.Common.Registry.h"

// One key of an exported tree, as the file holds it.
struct RExportedKey {
    std::wstring Path;       // below the root, no leading backslash
    size_t Depth = 0;        // 0 for the tree's own key
    std::wstring LinkTarget; // a registry link: the key it names; empty for an ordinary key
    std::wstring Section;    // the key's lines in the file
};

// A tree read for its backup: the file's text and its keys, parents first.
struct RRegistryExport {
    HKEY Root = nullptr;
    std::wstring Text;
    std::vector<RExportedKey> Keys;
};

// Reads the key Key under Root and all its subkeys. Raises ERegistryError
// naming the key or value when part of the tree cannot be read or has no form
// in the file format (a name with a line break, a link that holds more than
// its target), or when Key is itself reached through a registry link, so a
// partial export never passes for a whole one.
RRegistryExport ExportRegistryTree(HKEY Root, const std::wstring& Key);

// The whole file's text of ExportRegistryTree, without the byte order mark.
std::wstring RegistryExportText(HKEY Root, const std::wstring& Key);

// Deletes the keys of a tree that Export holds and nothing else: deepest
// first, each opened as itself; a link is deleted as a link, its target left
// as it is. A key that is no longer what the export holds (a value or a
// subkey added or changed since, a key turned into a link or back) stays, and
// so do its parents. True when the tree's own key is gone.
bool DeleteExportedTree(const RRegistryExport& Export);

// Writes the export of Key into Folder (created when missing) as a new file
// BaseName + ".reg", or BaseName + " (2).reg" and so on when that name is
// taken: an existing file is never replaced. The file appears whole or not at
// all. Returns the new file's path; raises ERegistryError with the reason when
// the tree cannot be read or the file cannot be written.
std::wstring SaveRegistryExport(HKEY Root, const std::wstring& Key, const std::wstring& Folder,
                                const std::wstring& BaseName);
std::wstring SaveRegistryExport(const RRegistryExport& Export, const std::wstring& Folder,
                                const std::wstring& BaseName);
