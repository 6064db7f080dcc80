#pragma once
// Starting a signed program so that what starts is exactly what was checked.
// The program is copied into a folder made for this one launch (in a parent
// folder the caller chooses, under a name nobody can guess; when the process
// runs with administrator rights only Administrators and SYSTEM may write
// there, and the caller gives a parent that only they may change). The
// copy's signature is checked through a handle that lets nobody write, rename
// or delete it, and that handle stays open until the program has started, with
// the launch folder as its working folder, so no library planted beside the
// original is loaded into it.
#include <string>

class TSignedLaunch {
public:
    // The launch folder is made in ParentFolder (with a trailing backslash);
    // without one, in the temporary folder.
    explicit TSignedLaunch(std::wstring ParentFolder = {});
    // Lets go of the copy. The folder and the copy stay: the started program runs from there.
    ~TSignedLaunch();
    TSignedLaunch(const TSignedLaunch&) = delete;
    TSignedLaunch& operator=(const TSignedLaunch&) = delete;

    // Copies Source into a new launch folder under its own file name and checks
    // the copy. True when it is signed by Publisher; otherwise false with Reason,
    // and nothing is left behind. Raises EInOutError when the copy cannot be made.
    bool Prepare(const std::wstring& Source, const std::wstring& Publisher, std::wstring& Reason);
    // Starts the checked copy by its held full path (CreateProcessW, never the
    // shell), with the launch folder as its working folder and WindowState as
    // its show command, then lets go of it. True when it started; otherwise,
    // with ReportErrors, an error box says why.
    bool Start(bool ReportErrors, int WindowState);

    // The launch folder's security descriptor (SDDL): with administrator
    // rights only Administrators and SYSTEM may write; without them the folder
    // gets the system's default (empty text), as the user may write there anyway.
    static std::wstring FolderAccessList(bool Elevated);

    // Removes the launch folders that earlier launches left in ParentFolder,
    // once the program started from each has ended (a running program's file
    // cannot be deleted, and a folder that still holds anything stays). Links
    // found there are left alone, never followed.
    static void RemoveEndedLaunchFolders(const std::wstring& ParentFolder);

    const std::wstring& Folder() const noexcept { return FFolder; } // with a trailing backslash
    const std::wstring& FileName() const noexcept { return FFileName; }

private:
    void Release(); // closes the hold on the copy
    void Discard(); // and removes the copy and its folder

    std::wstring FParentFolder;
    std::wstring FFolder;
    std::wstring FFileName;
    void* FHold = nullptr; // the open handle that keeps the copy as it was checked
};
