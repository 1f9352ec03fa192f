// "qvatool dump --as translations FILE": the items of a sentence translation file, one line each:
// the sentence number, a tab, the text (line breaks inside it shown as \r and \n).
#include "apps/qvatool/dump_formats.h"
#include "core/stream.h"
#include "media/sentence_translations.h"

#include <string>

#include "core/forbidden.h"

namespace qvatool {

std::map<std::string, DumpFormat>& DumpFormats() {
    static std::map<std::string, DumpFormat> formats;
    return formats;
}

namespace {

std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

const DumpFormatRegistrar translations("translations", [](const std::string& content) {
    qva::TStringStream stream(content);
    qva::TVivexSentTrans trans;
    trans.LoadFromStream(stream, "translation file");
    std::string out;
    for (int i = 0; i < trans.Count(); ++i)
        out += std::to_string(trans.Items(i).Id) + "\t" + OneLine(trans.Items(i).Text) + "\n";
    return out;
});

}  // namespace
}  // namespace qvatool
