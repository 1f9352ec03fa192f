/*
 * Tests TFileStream and atomic file writes on a drive E: mounted by the VirtualDrives fixture. It
 * covers creating, reading, seeking and resizing, what the access and share modes let a stream do,
 * the exact error messages for files that cannot be opened or created, and that WriteFileAtomic
 * keeps the previous content when a write fails.
 */
#include "core/file_stream.h"
#include "core/files.h"
#include "platform/exceptions.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <filesystem>

namespace qva {
namespace {

class FileStreamTest : public ::testing::Test {
protected:
    test::VirtualDrives drives;
    std::string e = drives.MountDrive('E');
};

TEST_F(FileStreamTest, CreateWriteReadSeek) {
    {
        TFileStream s("E:\\data.bin", fmCreate);
        s.WriteBuffer("hello world");
        EXPECT_EQ(s.GetSize(), 11);
        s.SetPosition(6);
        char buf[5];
        s.ReadBuffer(buf, 5);  // fmCreate opens for reading too
        EXPECT_EQ(std::string(buf, 5), "world");
        // Shrinking the file below the position moves the position to the new end, and the file on
        // disk is cut to "hello".
        s.SetSize(5);
        EXPECT_EQ(s.GetPosition(), 5);
    }
    EXPECT_EQ(drives.root().ReadFile("E/data.bin"), "hello");
    {
        // A second fmCreate in another letter case reopens the same file and empties it.
        TFileStream s("E:\\DATA.BIN", fmCreate);  // truncates an existing file
    }
    EXPECT_EQ(FileSize("E:\\data.bin"), 0);
}

TEST_F(FileStreamTest, AccessModes) {
    drives.root().WriteFile("E/f.txt", "0123456789");
    {
        TFileStream r("E:\\f.txt", fmOpenRead | fmShareDenyNone);
        // On a read-only stream, Write reports 0 bytes while WriteBuffer raises EWriteError, so
        // WriteBuffer is the call that demands every byte.
        EXPECT_EQ(r.Write("x", 1), 0);  // read-only: nothing is written
        EXPECT_THROW(r.WriteBuffer("x"), EWriteError);
        // Others may read and write while it is open for reading.
        TFileStream w("E:\\f.txt", fmOpenWrite | fmShareDenyWrite);
        char c;
        EXPECT_EQ(w.Read(&c, 1), 0);  // write-only: nothing is read
        w.Seek(0, TSeekOrigin::soEnd);
        w.WriteBuffer("AB");
        // The reader sees the writer's two bytes: the size is now 12, so seeking 2 back from the
        // end lands at 10.
        EXPECT_EQ(r.Seek(-2, TSeekOrigin::soEnd), 10);
        EXPECT_EQ(r.ReadToEnd(), "AB");
    }
    {
        // The exclusive open succeeds once the other streams are closed, and writing at position 2
        // overwrites in place.
        TFileStream rw("E:\\F.TXT", fmOpenReadWrite | fmShareExclusive);
        rw.Seek(2, TSeekOrigin::soBeginning);
        rw.WriteBuffer("xy");
        rw.SetPosition(0);
        EXPECT_EQ(rw.ReadToEnd(), "01xy456789AB");
    }
}

TEST_F(FileStreamTest, FailuresCarryThePlatformMessages) {
    drives.root().MakeDirs("E/Folder");
    struct Case {
        const char* path;
        uint16_t mode;
        const char* message;
    };
    const Case cases[] = {
        {"E:\\missing.txt", fmOpenRead, "Cannot open file \"E:\\missing.txt\". The system cannot find the file specified."},
        {"E:\\no\\missing.txt", fmOpenReadWrite, "Cannot open file \"E:\\no\\missing.txt\". The system cannot find the path specified."},
        {"E:\\Folder", fmOpenRead, "Cannot open file \"E:\\Folder\". Access is denied."},
        {"E:\\no\\new.txt", fmCreate, "Cannot create file \"E:\\no\\new.txt\". The system cannot find the path specified."},
        {"E:\\folder", fmCreate, "Cannot create file \"E:\\folder\". Access is denied."},
    };
    // fmCreate failures raise EFCreateError and every other mode raises EFOpenError; each message
    // names the path and appends the platform's text, and a folder counts as access denied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            TFileStream s(c.path, c.mode);
            FAIL() << "opened";
        } catch (const EFCreateError& err) {
            EXPECT_EQ(c.mode, fmCreate);
            EXPECT_EQ(err.Message, c.message);
        } catch (const EFOpenError& err) {
            EXPECT_NE(c.mode, fmCreate);
            EXPECT_EQ(err.Message, c.message);
        }
    }
}

TEST_F(FileStreamTest, AtomicWriteKeepsOldFileOnFailure) {
    WriteFileAtomic("E:\\cfg.ini", "old");
    EXPECT_EQ(ReadFileBytes("E:\\CFG.INI"), "old");
    WriteFileAtomic("E:\\cfg.ini", "new");
    EXPECT_EQ(ReadFileBytes("E:\\cfg.ini"), "new");
    EXPECT_THROW(WriteFileAtomic("E:\\nofolder\\cfg.ini", "x"), EFCreateError);
    // A write that fails half-way leaves the old file and no temporary file.
    {
        // Writes beyond 2 bytes fail while limit is in scope, so the atomic write fails part way
        // through.
        test::FileSizeLimit limit(2);
        EXPECT_THROW(WriteFileAtomic("E:\\cfg.ini", "newer content"), EFCreateError);
    }
    EXPECT_EQ(ReadFileBytes("E:\\cfg.ini"), "new");
    // Counting the entries of E:'s host folder checks for leftovers: there is one, cfg.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(e), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace qva
