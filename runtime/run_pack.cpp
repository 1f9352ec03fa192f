// The builder's side of the file items: what they record about their source files, how they are
// put into the CD folder, and what makes a project consistent.
#include "core/file_stream.h"
#include "core/files.h"
#include "core/paths.h"
#include "runtime/compressed_stream.h"
#include "runtime/file_utils.h"
#include "runtime/file_version.h"
#include "runtime/install_builder.h"
#include "runtime/object_io.h"
#include "runtime/run_values.h"

namespace qva {

// SourcePrgPath and SourceName are joined as they stand, with no separator added.
std::string TFileItem::BuilderSourcePath() const { return InstallManager().SourcePrgPath + SourceName(); }

std::string TFileItem::CDFolderPath() const {
    // The CD keeps the stored name of the target, so bin\app.exe packs as bin\app.ex_ below
    // DestPrgPath.
    return PathInsideRoot(InstallManager().DestPrgPath, StoredFileName(TargetName()));
}

void TFileItem::Pack() {
    const std::string dest = CDFolderPath();
    ForceDirectories(ExtractFilePath(dest));
    // fg_SingleNotCompress copies the file as it is; otherwise it is compressed.
    if (Flags.Contains(fg_SingleNotCompress))
        CopyFileStream(BuilderSourcePath(), dest);
    else
        CompressFile(BuilderSourcePath(), dest);
    // DestSize is the size of the file as packed on the CD, not the size of its source.
    DestSize = static_cast<int32_t>(FileSizeOf(dest));
}

void TFileGroup::Pack() {
    const std::string dest = CDFolderPath();
    ForceDirectories(ExtractFilePath(dest));
    std::string binary;
    {
        // Serializing with the flag set makes every data item in the group write its file's bytes;
        // the Reset guard clears the flag even when serializing throws.
        GroupDataBeingWritten() = true;
        struct Reset {
            ~Reset() { GroupDataBeingWritten() = false; }
        } reset;
        binary = ObjectToBinaryString(this);
    }
    TFileStream out(dest, fmCreate);
    if (Flags.Contains(fg_GroupNotCompress)) {
        out.WriteBuffer(binary);
    } else {
        TStringStream plain(std::move(binary));
        CompressStream(plain, out);
    }
    DestSize = static_cast<int32_t>(out.GetSize());
}

void TDatumValue::AdjustFromSource() { Time = GetFileDate(BuilderSourcePath()); }

void TDatumValue::WriteData(TStream& stream) {
    TFileStream source(BuilderSourcePath(), fmOpenRead | fmShareDenyNone);
    // fg_GroupItemCompress stores the item compressed inside the group; otherwise its bytes are
    // copied raw.
    if (Flags.Contains(fg_GroupItemCompress))
        CompressStream(source, stream);
    else
        stream.CopyFrom(source, 0);
}

void TDatumValue::CheckConsistence() {
    inherited::CheckConsistence();
    CDFolderPath();  // refuses a target that would leave the CD folder
    CheckFileExists("TDatumValue.CheckConsistence", BuilderSourcePath());
}

void TVersionValue::AdjustFromSource() {
    TDatumValue::AdjustFromSource();
    const uint64_t version = GetFileVersion(BuilderSourcePath());
    // The low 32 bits of the file version go to Ver1 and the high 32 bits to Ver2, the split that
    // Version and VersionNumber read back.
    Ver1 = static_cast<int32_t>(version & 0xFFFFFFFFu);
    Ver2 = static_cast<int32_t>(version >> 32);
}

void TVersionValue::CheckConsistence() {
    TDatumValue::CheckConsistence();
    GetFileVersion(BuilderSourcePath());
}

}  // namespace qva
