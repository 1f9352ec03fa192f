// A description of the install-data builder, as `qvatool build-cd` reads it: either it loads,
// writes itself back as text that loads again to the same text, and answers what the builder asks
// of it (file lists expanded, instances found, book cards made, consistency checked), or an
// exception carries a message; nothing else. No CD is built: nothing is written, and the files the
// checks look for are looked for on an empty drive of the fuzzer's own.
#include "core/drives.h"
#include "platform/exceptions.h"
#include "runtime/install_builder.h"
#include "runtime/object_io.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

// Every drive letter the description may name maps onto one empty folder, so no look-up reaches the
// files of whoever runs the fuzzer.
void MountEmptyDrives() {
    static std::string folder;
    if (!folder.empty()) return;
    folder = (std::filesystem::temp_directory_path() / "qva-fuzz-builder-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    std::filesystem::create_directories(folder + "/c");
    qva::Drives().MountSystemDrive(folder + "/c");
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        const std::string drive = folder + "/" + letter;
        std::filesystem::create_directories(drive);
        qva::Drives().Mount(letter, drive);
    }
}

void ReadDescription(const std::string& text) {
    qva::TInstallManager manager;
    qva::StringToObject(text, &manager);

    const std::string written = qva::ObjectToString(&manager);
    qva::TInstallManager again;
    qva::StringToObject(written, &again);
    if (qva::ObjectToString(&again) != written) std::abort();

    for (qva::TRunCDRom* cd : manager.CDRomManager().CDRoms()) {
        try {
            qva::TStringList files;
            manager.FileListManager().Expand(*cd->Files(), cd->Name(), files);
        } catch (const qva::Exception&) {
            // A list naming a missing or circular list: refused with its message.
        }
        for (int i = 0; i < cd->Instances()->Count(); ++i) {
            // The notebook's card writes its languages beside the sources; the others only read.
            if (cd->Instances()->Items(i) == qva::kNotebookInstanceId) continue;
            try {
                std::string fileName;
                cd->CreateBookCard(i, fileName);
            } catch (const qva::Exception&) {
            }
        }
    }
    for (const qva::TInstanceRef& ref : manager.ViewerManager().Instances())
        if (manager.ViewerManager().FindInstance(ref.Instance->Id).Instance == nullptr) std::abort();
    try {
        manager.Prepare();
    } catch (const qva::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qva::RegisterRunObjClasses();
    MountEmptyDrives();
    try {
        ReadDescription(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const qva::Exception&) {
    }
    return 0;
}
