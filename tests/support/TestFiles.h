#pragma once
// Files and folders for the Windows tests: the test program's own folder, fresh
// folders to work in, copies, whole-file reads and the removal of a tree.
#include <string>

// The folder of the running test program, with a trailing backslash.
std::wstring TestProgramFolder();

// Empties Folder, creating it (and its parents) where missing; false when it cannot be made.
bool MakeEmptyFolder(const std::wstring& folder);

// A fresh, empty folder below the temporary folder, named after Tag and new for
// each call (trailing backslash).
std::wstring MakeTempFolder(const std::wstring& tag);

// Deletes a folder tree of ours (test folders only), read-only files too.
void RemoveTree(const std::wstring& folder);

// Copies a file, replacing the target; false on failure.
bool CopyFileTo(const std::wstring& from, const std::wstring& to);

// A Windows path for a path of the Unix side (Wine's drive Z: is the root).
std::wstring UnixToWindowsPath(const std::wstring& unixPath);

// The whole file; empty when it is missing.
std::string ReadFileBytes(const std::wstring& path);
