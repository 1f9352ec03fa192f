/*
 * Opens a file of a virtual drive and reads, writes, seeks and resizes it through the host file.
 * The constructor resolves the name with the checked resolution, so a file another program removed
 * is seen as missing. A folder or a missing path gets its error kind set before any host call.
 * Failure is reported as EFCreateError or EFOpenError with the name as given.
 */
#include "core/file_stream.h"

#include "core/drives.h"
#include "core/format.h"
#include "core/host_error_text.h"
#include "platform/exceptions.h"
#include "platform/host_files.h"

namespace qva {

TFileStream::TFileStream(std::string_view fileName, uint16_t mode) : fileName_(fileName) {
    // fmCreate is 0xFF00, so all its high bits must be present; a share mode such as 0x0040 alone
    // is never taken for create.
    const bool create = (mode & fmCreate) == fmCreate;
    const TResolvedPath r = Drives().ResolveChecked(fileName);
    hostPath_ = r.host;
    platform::HostError err;
    if (create) {
        // A folder of that name cannot be replaced by a file, so access is refused without asking
        // the host.
        if (r.exists && r.isDir) {
            err.kind = platform::HostErrorKind::AccessDenied;
        } else if (!r.parentExists) {
            err.kind = platform::HostErrorKind::PathNotFound;
        } else {
            file_ = platform::HostFile::Open(r.host, platform::HostOpenMode::Create, &err);
        }
        if (!file_) throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName_, HostErrorText(err)));
        // Only a new name is added to the cache; an existing file that was emptied is already
        // listed.
        if (!r.exists) Drives().NoteCreated(r.path, false);
        canRead_ = canWrite_ = true;
        return;
    }
    platform::HostOpenMode hostMode = platform::HostOpenMode::Read;
    // Only the two low bits choose the access, so share bits do not matter, and the value 3 falls
    // to the read-only default.
    switch (mode & 0x0003) {
    case fmOpenWrite: hostMode = platform::HostOpenMode::Write; canWrite_ = true; break;
    case fmOpenReadWrite: hostMode = platform::HostOpenMode::ReadWrite; canRead_ = canWrite_ = true; break;
    default: canRead_ = true; break;
    }
    if (!r.exists) {
        // A missing file in an existing folder gives NotFound, while a missing folder gives
        // PathNotFound.
        err.kind = r.parentExists ? platform::HostErrorKind::NotFound : platform::HostErrorKind::PathNotFound;
    } else if (r.isDir) {
        err.kind = platform::HostErrorKind::AccessDenied;
    } else {
        file_ = platform::HostFile::Open(r.host, hostMode, &err);
    }
    if (!file_) throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName_, HostErrorText(err)));
}

TFileStream::~TFileStream() = default;

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (!canRead_ || count <= 0) return 0;
    const int64_t n = file_->Read(buffer, count);
    // A host read error is reported as zero bytes read, the same as the end of the file.
    return n < 0 ? 0 : n;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    if (!canWrite_ || count <= 0) return 0;
    const int64_t n = file_->Write(buffer, count);
    return n < 0 ? 0 : n;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    const platform::HostWhence w = origin == TSeekOrigin::soBeginning ? platform::HostWhence::Begin
                                   : origin == TSeekOrigin::soCurrent ? platform::HostWhence::Current
                                                                      : platform::HostWhence::End;
    const int64_t r = file_->Seek(offset, w);
    if (r < 0) throw EStreamError(Format("Cannot seek in file \"%s\"", fileName_));
    return r;
}

int64_t TFileStream::GetSize() { return file_->Size(); }

void TFileStream::SetSize(int64_t newSize) {
    if (!canWrite_ || newSize < 0 || !file_->Truncate(newSize))
        throw EStreamError(Format("Cannot change the size of file \"%s\"", fileName_));
    // When the file shrinks below the current position, the position moves to the new end.
    if (GetPosition() > newSize) Seek(newSize, TSeekOrigin::soBeginning);
}

bool TFileStream::Flush() { return file_->Sync(); }

}  // namespace qva
