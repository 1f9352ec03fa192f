// A run configuration or a group file from a CD or the web, as the installer reads it: either it
// loads, answers where its items come from and go to and writes itself back as text that loads
// again, or an exception carries a message; nothing else. Nothing is installed: a group read
// without an installation to serve ignores the data it carries.
#include "core/reader.h"
#include "core/stream.h"
#include "runtime/compressed_stream.h"
#include "runtime/object_io.h"
#include "runtime/run_files_manager.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void ReadConfiguration(const uint8_t* data, size_t size) {
    qva::TVirtStream stream(std::make_unique<qva::TBytesStream>(data, size));
    qva::TFilesManager manager(stream, "E:\\QVA\\VX5\\run.cfg");
    for (qva::TFileItem* item : manager.FileItems()) {
        manager.FindItem(item->Path);
        item->InstallSourcePath();
        try {
            item->UserTarget();
        } catch (const qva::Exception&) {
            // A target outside its root is refused; that is the answer wanted.
        }
    }
    const std::string text = qva::ObjectToString(&manager);
    qva::TStringStream again(text);
    qva::TFilesManager reread(again, "E:\\QVA\\VX5\\run.cfg");
    if (qva::ObjectToString(&reread) != text) std::abort();
}

void ReadGroup(const uint8_t* data, size_t size) {
    qva::TVirtStream stream(std::make_unique<qva::TBytesStream>(data, size));
    qva::TFileGroup group;
    qva::TReader reader(stream);
    reader.ReadRootComponent(&group);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qva::RegisterRunObjClasses();
    try {
        ReadConfiguration(data, size);
    } catch (const qva::Exception&) {
    }
    try {
        ReadGroup(data, size);
    } catch (const qva::Exception&) {
    }
    return 0;
}
