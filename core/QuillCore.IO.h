#pragma once
// Folder and path routines on Windows paths. Folder paths that these routines
// return end with a backslash.
#include <string>
#include <string_view>

// ---- Paths and folders ----

// Path with a trailing backslash added when it has none; empty stays empty.
std::wstring Trail(std::wstring_view Path);

// The folder exists (following symbolic links when FollowLink) and Path does not
// end with a blank (Windows would silently drop it and test another name).
bool FolderExists(const std::wstring& Path, bool FollowLink = true);

// Not empty, and no control character, '"', '<', '>', '|', '*' or '?'.
bool PathHasValidChars(std::wstring_view Path);

// The folder part of Path with a trailing backslash ("C:\" for a file at a drive
// root); empty when Path has none. An invalid Path gives an empty text when
// EmptyOnInvalid, otherwise raises EInOutError "The path is invalid!" CR LF Path.
std::wstring ExtractFolder(std::wstring_view Path, bool EmptyOnInvalid);

// The file name after the last backslash, without its last extension.
std::wstring ExtractOnlyName(std::wstring_view Path);

// The user's Documents folder with a trailing separator; empty when unknown.
std::wstring GetMyDocuments();

// Trail(A) equals Trail(B), letters a to z compared without regard to case.
bool SameFolder(std::wstring_view A, std::wstring_view B);

// One folder lies inside the other (by characters: C:\Data and C:\Database overlap).
bool FoldersOverlap(std::wstring_view A, std::wstring_view B);

// Creates Path and every missing parent. Raises EInOutError when Path is empty,
// holds invalid characters or cannot be created (a missing drive, no rights).
void CreateFolderChain(const std::wstring& Path);

// 0 = the folder already existed, 1 = it was created, -1 = creation failed.
// An empty Path fails the assertion "ForceDirectories - Parameter is empty!".
int ForceDirectories(const std::wstring& Path);
