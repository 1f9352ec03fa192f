// Reading what an installation brings onto the user's disk: an item's install source (a local file
// or a web address, compressed or not) and the group files whose items carry their data.
#include "core/filer.h"
#include "core/format.h"
#include "core/progress_stream.h"
#include "core/reader.h"
#include "runtime/compressed_stream.h"
#include "runtime/file_source.h"
#include "runtime/run_files_manager.h"
#include "runtime/run_values.h"
#include "runtime/url_loading.h"

namespace qva {

bool& GroupDataBeingWritten() {
    static bool writing = false;
    return writing;
}

std::unique_ptr<TStream> TFileItem::OpenSourceStream() const {
    TFilesManager& manager = FilesManager();
    manager.Progress(kProgressNewFile, 0);
    const std::string path = InstallSourcePath();
    switch (GetSourceKind(path)) {
    case sk_Local: {
        auto file = std::make_unique<TProgressStream>(path);
        file->OnProgress = [&manager](int64_t position, int64_t size, int) { manager.Progress(position, size); };
        std::unique_ptr<TStream> stream = OpenVirtStream(std::move(file));
        manager.Progress(DestSize, DestSize);
        return stream;
    }
    case sk_Web: {
        const std::string cached = DownloadToCache(
            path, 0, [&manager](int64_t progress, int64_t maximum, intptr_t) { manager.Progress(progress, maximum); });
        return OpenVirtFile(cached);
    }
    default:
        throw Exception(Format("FileSrc.CreateStream: Cannot create stream (\"%s\")", path));
    }
}

void TFileGroup::DoUserInstall(int phase) {
    if (phase != 0) {
        TFileItem::DoUserInstall(phase);
        return;
    }
    TFilesManager& manager = FilesManager();
    std::unique_ptr<TStream> source = OpenSourceStream();
    try {
        // The items read from the group install their data as the reader hands it to them.
        TFileGroup group;
        group.FilesManagerLink = &manager;
        TReader reader(*source);
        reader.ReadRootComponent(&group);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        Abort();
    }
}

void TDatumValue::DefineProperties(TFiler& filer) {
    inherited::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& stream) {
            // Data installs only inside a group being installed: a configuration read for any
            // other purpose never writes to the user's disk.
            for (const TComponent* c = this; c; c = c->Owner())
                if (auto* group = dynamic_cast<const TFileGroup*>(c); group && group->FilesManagerLink) {
                    InstallFromStream(stream);
                    return;
                }
        },
        [this](TStream& stream) { WriteData(stream); }, GroupDataBeingWritten());
}

}  // namespace qva
