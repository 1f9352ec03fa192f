// The course demos of the sample CD, built by the install-data builder from the descriptions in
// SOURCE_DIR/courses: each course folder on the CD gets the course's files in their stored form,
// its group files, book cards and run.cfg, just as an authored CD has them.
#include "courses.h"

#include "core/drives.h"
#include "core/files.h"
#include "runtime/book_card.h"
#include "runtime/file_utils.h"
#include "runtime/install_builder.h"
#include "runtime/object_io.h"

#include <system_error>

namespace fs = std::filesystem;

namespace samplecd {

namespace {

// The CD folders built, from the folders of SOURCE_DIR/courses.
struct TCourseFolder {
    const char* Source;
    const char* Target;
};
constexpr TCourseFolder kCourseFolders[] = {{"vx5", "QVA\\VX5\\"}, {"zm1", "QVA\\zm1\\"}};

void BuildCourse(const fs::path& source, const fs::path& out, const TCourseFolder& folder) {
    // The builder writes its book cards beside the sources: it builds from a copy.
    const fs::path staging = out.parent_path() / ("qva_sample_cd_" + std::string(folder.Source));
    fs::remove_all(staging);
    fs::copy(source / "courses" / folder.Source, staging, fs::copy_options::recursive);

    qva::TDrives& drives = qva::TDrives::Instance();
    const std::string from = drives.HostToVirtual(staging.string());
    const std::string cd = drives.HostToVirtual(out.string());
    auto manager = std::make_unique<qva::TInstallManager>();
    qva::StringToObject(qva::FileToString(from + "\\description.txt"), manager.get());
    manager->SourcePrgPath = from + "\\";
    manager->DestPrgPath = cd + "\\" + folder.Target;
    manager->ConfigFileName = manager->DestPrgPath + "run.cfg";
    qva::ForceDirectories(manager->DestPrgPath);
    qva::OnAdjustInstaller() = [](qva::TInstallManager& m) { m.CDRom = m.CDRomManager().CDRoms().front(); };
    manager->Prepare();
    manager->Execute();
    qva::OnAdjustInstaller() = nullptr;
    manager.reset();
    std::error_code ignored;
    fs::remove_all(staging, ignored);
}

}  // namespace

void WriteCourses(const fs::path& source, const fs::path& out) {
    qva::RegisterRunObjClasses();
    qva::RegisterBookCardClasses();
    for (const TCourseFolder& folder : kCourseFolders) BuildCourse(source, out, folder);
}

}  // namespace samplecd
