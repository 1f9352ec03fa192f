// Formats that "qvatool dump --as NAME FILE" can show besides object files. Each turns the file's
// content (already expanded when it was in the compressed container) into text, or throws
// qva::Exception when the content is not of that format.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace qvatool {

using DumpFormat = std::function<std::string(const std::string& content)>;

std::map<std::string, DumpFormat>& DumpFormats();

struct DumpFormatRegistrar {
    DumpFormatRegistrar(const std::string& name, DumpFormat format) { DumpFormats()[name] = std::move(format); }
};

}  // namespace qvatool
