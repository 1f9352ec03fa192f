// The course demos of the sample CD, built from their builder descriptions.
#pragma once

#include <filesystem>

namespace samplecd {

void WriteCourses(const std::filesystem::path& source, const std::filesystem::path& out);

}  // namespace samplecd
