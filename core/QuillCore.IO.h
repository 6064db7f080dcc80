#pragma once
// Folder and path routines on Windows paths. Folder paths that these routines
// return end with a backslash.
#include <string>
#include <string_view>
#include <vector>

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

// ---- Listing files ----

// Name matches the file mask Mask: '*' stands for any run of characters, '?'
// for one character, letters compared without regard to case; "*.*" and "*"
// match every name.
bool MatchesMask(std::wstring_view Name, std::wstring_view Mask);

// The longest folder path ListFilesOf takes is one character shorter.
constexpr size_t kMaxFolderPathLength = 248;

// The files in Folder whose names match one of the masks in FileType
// (separated by ';', e.g. "*.jpg;*.png"), in the order the system lists them.
// With DigSubdirectories the files of every subfolder at any depth follow,
// folder by folder. A subfolder is skipped when it overlaps an entry of
// ExcludeFolders by characters (FoldersOverlap: excluding C:\Data also skips
// C:\Database and C:\, and excluding C:\Data\Old also skips C:\Data itself);
// empty entries exclude nothing. A subfolder whose path is too long is skipped.
// Full paths, or bare names when not ReturnFullPath.
// Raises EInOutError "Path is longer than 248 characters!" for a Folder path of
// 248 characters or more, and "Folder does not exist! " CR LF Folder.
std::vector<std::wstring> ListFilesOf(const std::wstring& Folder, const std::wstring& FileType, bool ReturnFullPath,
                                      bool DigSubdirectories, const std::vector<std::wstring>& ExcludeFolders = {});
