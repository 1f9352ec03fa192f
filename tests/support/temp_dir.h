// A fresh host folder for one test, removed with everything in it when the test ends, and a fixture
// that maps virtual drives onto such folders.
#pragma once

#include <filesystem>
#include <string>

namespace qva::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Host path of a name inside the folder.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // Writes a host file (creating its folders).
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    void MakeDirs(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

// Maps C: onto a temporary user drive, and the user folders onto a temporary root, so a test sees
// nothing of the real user's files; restores an empty drive table afterwards. Use it as a member or
// a local; call MountDrive for further letters.
class VirtualDrives {
public:
    VirtualDrives();
    ~VirtualDrives();
    VirtualDrives(const VirtualDrives&) = delete;
    VirtualDrives& operator=(const VirtualDrives&) = delete;

    // The host folder of C: ("<temp>/c").
    std::string SystemRoot() const { return root_ / "c"; }
    // A fresh host folder "<temp>/<letter>" mapped as letter.
    std::string MountDrive(char letter);
    const TempDir& root() const { return root_; }

private:
    TempDir root_;
};

// While it lives, no file of the process can grow beyond limit bytes (writes fail instead), even
// for root; lets tests make a write fail half-way. Keep its scope to the one call under test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long oldCur_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace qva::test
