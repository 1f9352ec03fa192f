// INI text from outside (WIN.INI, the log's settings, the registry store): any bytes must parse,
// answer look-ups and survive edits without a crash, and writing the parsed text back must be stable.
#include "core/ini_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qva::TIniText ini(bytes);
    const std::string text = ini.Text();
    if (!text.starts_with("\xEF\xBB\xBF")) Check(qva::TIniText(text).Text() == text);

    for (const std::string& section : ini.Sections()) {
        Check(ini.HasSection(section));
        for (const std::string& key : ini.Keys(section)) {
            std::string value;
            Check(ini.FindValue(section, key, value));
        }
    }
    const auto sections = ini.Sections();
    if (!sections.empty()) {
        const std::string& section = sections.front();
        const auto keys = ini.Keys(section);
        const std::string key = keys.empty() ? "NewKey" : keys.back();
        ini.SetValue(section, key, "fuzz value");
        std::string value;
        Check(ini.FindValue(section, key, value) && value == "fuzz value");
        Check(ini.DeleteKey(section, key));
        Check(!ini.FindValue(section, key, value));
        Check(ini.EraseSection(section));
        Check(!ini.HasSection(section));
    }
    ini.SetValue("Added", "Key", "v");
    std::string value;
    Check(ini.FindValue("added", "KEY", value) && value == "v");
    // The edited text reads back the same.
    Check(qva::TIniText(ini.Text()).Text() == ini.Text() || ini.Text().starts_with("\xEF\xBB\xBF"));
    return 0;
}
