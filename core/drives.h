// Virtual drives: every path of the program is a Windows path ("E:\QVA\QVADemo\"), and each drive
// letter is mapped onto a host folder. Each component is found without regard to letter case, as on
// the CD's own file system; a name that does not exist yet keeps the spelling given, while the
// folders on the way keep the spelling they have on the host. A path may never leave its drive's
// folder: ".." above the root, links that lead outside and host paths are refused with EPathError.
//
// Listings of host folders are cached, so resolving many paths reads each folder once. Changes made
// through this layer update the cache; a name that is not found makes its folder be checked again
// when the folder changed on the host since it was read (another program wrote into it).
//
// Names on the host are UTF-8; the program's names are bytes of the file-name code page (1250
// unless set otherwise) and are converted on the way.
#pragma once

#include "core/codepage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

// A Windows path mapped onto the host.
struct TResolvedPath {
    std::string path;        // the full Windows path, normalised ("C:\WINDOWS\WIN.INI")
    std::string host;        // the host path (existing components in their host spelling)
    bool exists = false;
    bool isDir = false;
    bool parentExists = false;  // the folder that would hold it exists (a file can be created)
};

// One entry of a folder listing.
struct TFolderEntry {
    std::string name;  // in the program's code page
    bool isDir = false;
    std::string host;  // the host path
};

class TDrives {
public:
    TDrives();
    ~TDrives();
    TDrives(const TDrives&) = delete;
    TDrives& operator=(const TDrives&) = delete;

    // The process-wide drive table.
    static TDrives& Instance();

    // Maps letter onto an existing host folder; EPathError when it does not exist.
    void Mount(char letter, const std::string& hostFolder);
    void Unmount(char letter);
    bool IsMounted(char letter) const;
    // The host folder of a mapped letter, empty when unmapped.
    std::string HostFolderOf(char letter) const;
    // Maps hostFolder on the first free letter from D: to Z: and answers it (the letter it already
    // has when it is mapped). EPathError when every letter is taken.
    char MountOnFreeLetter(const std::string& hostFolder);

    // C: is the user's own drive: a host folder holding "WINDOWS\", "WINDOWS\SYSTEM\" and
    // "WINDOWS\WIN.INI", created when missing. Without a call it is mapped on first use to the folder
    // "drive_c" in the user's data folder.
    void MountSystemDrive(const std::string& hostFolder);

    // Unmaps every drive, forgets the cache and the current folder (tests start clean with it).
    void Reset();
    // Forgets every cached listing; call after other programs may have changed files.
    void InvalidateCache();

    // The folder relative paths start from; "C:\" at first.
    std::string GetCurrentDir() const;
    void SetCurrentDir(std::string_view path);

    // The code page of the program's file names (1250 by default).
    void SetFileNameCodePage(TCodePage cp);
    TCodePage FileNameCodePage() const;

    // The full, normalised Windows path: relative paths start from the current folder, "/" becomes
    // "\", "." is dropped, ".." goes up (EPathError above the root), trailing dots and spaces of a
    // name are dropped, the drive letter is upper case, a final "\" is kept. It does not look at the
    // host.
    std::string ExpandPath(std::string_view path) const;

    // Maps a Windows path onto the host; EPathError when it is not allowed or names no mapped drive.
    TResolvedPath Resolve(std::string_view path);
    // As Resolve, but an entry the cache knows is checked on the host, and the cache refreshed when
    // another program removed it.
    TResolvedPath ResolveChecked(std::string_view path);

    // The Windows path of a host path given from outside (a command line): a path inside a mapped
    // drive maps into that drive; otherwise the folder holding it (the folder itself, for a folder)
    // is mapped on a free letter. A relative host path starts from the process's current folder.
    // EPathError when neither the path nor its folder exists.
    std::string HostToVirtual(const std::string& hostPath);

    // The entries of a folder (without "." and ".."), sorted by name without regard to case; empty
    // when the folder does not exist. Links leading outside the drive are left out.
    std::vector<TFolderEntry> ListFolder(std::string_view folderPath);

    // Cache upkeep by the operations that change files through this layer.
    void NoteCreated(std::string_view path, bool isDir);
    void NoteRemoved(std::string_view path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

inline TDrives& Drives() { return TDrives::Instance(); }

// "C:\WINDOWS\" and "C:\WINDOWS\SYSTEM\", with their final "\".
std::string WindowsDirectory();
std::string SystemDirectory();

}  // namespace qva
