/*
 * Tests the host file layer against a real temporary folder: stat results with and without
 * following links, folder listing and its call counter, how paths are resolved, open modes and
 * their error kinds, atomic replacement of a file's contents, converting local time to and from
 * Unix time, and moving the user folders under a chosen root.
 */
#include "platform/host_files.h"
#include "platform/user_folders.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qva::platform {
namespace {

namespace fs = std::filesystem;

TEST(HostFiles, StatListAndLinks) {
    test::TempDir dir;
    dir.WriteFile("b.txt", "12345");
    dir.MakeDirs("a");
    fs::create_symlink(dir / "b.txt", dir / "c.lnk");
    fs::create_symlink(dir / "gone", dir / "d.lnk");

    const HostStat st = StatPath(dir / "b.txt");
    EXPECT_TRUE(st.exists);
    EXPECT_FALSE(st.isDir);
    EXPECT_EQ(st.size, 5);
    // With false as the second argument, the link itself is checked rather than its target.
    EXPECT_TRUE(StatPath(dir / "c.lnk", false).isLink);
    EXPECT_EQ(StatPath(dir / "c.lnk").size, 5);  // followed, yet still known as a link
    EXPECT_FALSE(StatPath(dir / "d.lnk").exists);  // dangling
    EXPECT_FALSE(StatPath(dir / "none").exists);

    std::vector<HostDirEntry> entries;
    const uint64_t before = ListFolderCount();
    // Each ListFolder call adds one to the counter.
    ASSERT_TRUE(ListFolder(dir.str(), entries, nullptr));
    EXPECT_EQ(ListFolderCount(), before + 1);
    // A dangling link is still listed. Entries come in name order: a, b.txt, c.lnk, d.lnk, so
    // entries[2] is c.lnk.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_TRUE(entries[0].isDir);
    EXPECT_TRUE(entries[2].isLink);
    EXPECT_EQ(RealPath(dir / "c.lnk"), RealPath(dir / "b.txt"));
    // A link whose target is missing resolves to an empty string.
    EXPECT_EQ(RealPath(dir / "d.lnk"), "");
    HostError err;
    EXPECT_FALSE(ListFolder(dir / "none", entries, &err));
    EXPECT_EQ(err.kind, HostErrorKind::NotFound);
}

TEST(HostFiles, OpenModesAndErrors) {
    test::TempDir dir;
    HostError err;
    EXPECT_EQ(HostFile::Open(dir / "x", HostOpenMode::Read, &err), nullptr);
    EXPECT_EQ(err.kind, HostErrorKind::NotFound);
    // A missing parent folder is reported as PathNotFound, not NotFound.
    EXPECT_EQ(HostFile::Open(dir / "no/x", HostOpenMode::Create, &err), nullptr);
    EXPECT_EQ(err.kind, HostErrorKind::PathNotFound);
    auto f = HostFile::Open(dir / "x", HostOpenMode::Create, &err);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Write("abcdef", 6), 6);
    EXPECT_TRUE(f->Truncate(3));
    EXPECT_EQ(f->Size(), 3);
    EXPECT_EQ(f->Seek(0, HostWhence::Begin), 0);
    char buf[8];
    // After truncating to 3 bytes, reading up to 8 bytes returns only 3.
    EXPECT_EQ(f->Read(buf, 8), 3);
    EXPECT_EQ(HostFile::Open(dir / "x", HostOpenMode::CreateNew, &err), nullptr);
    EXPECT_EQ(err.kind, HostErrorKind::Exists);
    // The folder still holds x, so it cannot be removed.
    EXPECT_FALSE(RemoveFolder(dir.str(), &err));
    EXPECT_EQ(err.kind, HostErrorKind::NotEmpty);
}

TEST(HostFiles, AtomicWriteReplacesWholeFile) {
    test::TempDir dir;
    dir.WriteFile("f.ini", "old");
    fs::permissions(dir / "f.ini", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteFileAtomic(dir / "f.ini", "new content", nullptr));
    EXPECT_EQ(dir.ReadFile("f.ini"), "new content");
    // Replacing the file keeps its owner-only read and write permissions.
    EXPECT_EQ(fs::status(dir / "f.ini").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    HostError err;
    EXPECT_FALSE(WriteFileAtomic(dir / "none/f.ini", "x", &err));
    EXPECT_EQ(err.kind, HostErrorKind::PathNotFound);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(HostFiles, LocalTimeRoundTrip) {
    const LocalTime t{2003, 5, 17, 10, 30, 12};
    const LocalTime back = UnixToLocalTime(LocalTimeToUnix(t));
    EXPECT_EQ(back.year, 2003);
    EXPECT_EQ(back.day, 17);
    EXPECT_EQ(back.hour, 10);
    EXPECT_EQ(back.second, 12);
    EXPECT_GT(UnixNow(), 1600000000);
}

TEST(UserFolders, RootOverridePutsEveryFolderBelowIt) {
    test::TempDir dir;
    // Under the override every folder is made below the root, and the runtime folder is actually
    // created.
    SetUserFoldersRoot(dir.str());
    const UserFolders f = GetUserFolders();
    EXPECT_EQ(f.config, dir / "config");
    EXPECT_EQ(f.data, dir / "data");
    EXPECT_EQ(f.cache, dir / "cache");
    EXPECT_EQ(f.runtime, dir / "runtime");
    EXPECT_TRUE(fs::is_directory(f.runtime));
    // An empty root turns the override off again.
    SetUserFoldersRoot("");
    EXPECT_NE(GetUserFolders().config, f.config);
}

}  // namespace
}  // namespace qva::platform
