/*
 * Builds a title from editable sources and checks it. A source is either a title file or a folder
 * holding an optional title.txt (a title stream with the title's properties and any topics) and
 * one plain-text .topic file per topic. A topic file has "Name: value" header lines, then "---
 * NSR" and "--- Body" sections of markup. Its UTF-8 text is converted to the title's code page.
 * CheckTitle returns its problems as messages instead of throwing.
 */
#include "browsing/mv_title_source.h"

#include "browsing/mv_hotspot.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/format.h"
#include "core/object_text.h"
#include "core/paths.h"
#include "core/strings.h"
#include "runtime/object_io.h"
#include "ui/graphics/colors.h"
#include "ui/graphics/font.h"

#include <map>
#include <set>

namespace qva {

namespace {

constexpr std::string_view kTopicExtension = "*.topic";
constexpr std::string_view kTitleFile = "title.txt";

// Leading spaces and tabs go; at the end, a carriage return goes too.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool ParseBool(std::string_view v, bool& out) {
    // Accepts yes, true, no and false in any letter case; anything else leaves out unchanged.
    if (SameText(v, "yes") || SameText(v, "true")) return out = true, true;
    if (SameText(v, "no") || SameText(v, "false")) return out = false, true;
    return false;
}

bool ParseColor(std::string_view v, TColor& out) {
    if (auto c = IdentToColor(v)) return out = *c, true;
    // Besides colour names, "$" followed by hex digits is read, so "$FF" gives 255. The check
    // before each shift stops at eight digits, so "$123456789" fails instead of wrapping.
    if (v.size() > 1 && v[0] == '$') {
        uint32_t value = 0;
        for (char ch : v.substr(1)) {
            const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (d < 0 || value > 0x0FFFFFFF) return false;
            value = value * 16 + uint32_t(d);
        }
        return out = static_cast<TColor>(value), true;
    }
    return false;
}

}  // namespace

void ParseTopicSource(std::string_view text, TMVTopic& topic, const std::string& fileName, TCodePage codePage) {
    enum class Section { Header, NSR, Body } section = Section::Header;
    std::string nsr, body;
    int lineNo = 0;
    auto fail = [&](const std::string& message) { throw EParserError(Format("%s:%d: %s", fileName, lineNo, message)); };
    size_t pos = 0;
    // Looping up to pos == size handles a last line without a line end. A text that ends in a line
    // end gives one more empty line, which the trimming below removes.
    while (pos <= text.size()) {
        const size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, (eol == std::string_view::npos ? text.size() : eol) - pos);
        pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A "---" line switches section. Sections may repeat, and each adds to what it already
        // holds. Nothing leads back to the header, so every field must come before the first
        // section line.
        if (line.substr(0, 3) == "---") {
            const std::string_view name = TrimView(line.substr(3));
            if (SameText(name, "NSR"))
                section = Section::NSR;
            else if (SameText(name, "Body"))
                section = Section::Body;
            else
                fail(Format("unknown section \"%s\" (NSR or Body)", std::string(name)));
            continue;
        }
        if (section != Section::Header) {
            // Section lines are kept as written, converted, and joined with CRLF whatever line
            // ends the file used.
            std::string& target = section == Section::NSR ? nsr : body;
            target += Utf8ToCodePage(line, codePage);
            target += "\r\n";
            continue;
        }
        const std::string_view trimmed = TrimView(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        // The key ends at the first colon, so a value may itself hold colons.
        const size_t colon = trimmed.find(':');
        if (colon == std::string_view::npos) fail("expected \"Name: value\" or a \"--- NSR\" / \"--- Body\" line");
        const std::string_view key = TrimView(trimmed.substr(0, colon));
        const std::string_view value = TrimView(trimmed.substr(colon + 1));
        const std::string converted = Utf8ToCodePage(value, codePage);
        if (SameText(key, "Context"))
            topic.Context = converted;
        else if (SameText(key, "Title"))
            topic.Title = converted;
        else if (SameText(key, "TopicData"))
            topic.TopicData = converted;
        else if (SameText(key, "Popup")) {
            // Popup and colours are parsed from the unconverted value. Failures throw as
            // "file:line: message".
            if (!ParseBool(value, topic.Popup)) fail(Format("Popup is yes or no, not \"%s\"", std::string(value)));
        } else if (SameText(key, "Color")) {
            if (!ParseColor(value, topic.Color)) fail(Format("\"%s\" is not a colour", std::string(value)));
        } else if (SameText(key, "NSRColor")) {
            if (!ParseColor(value, topic.NSRColor)) fail(Format("\"%s\" is not a colour", std::string(value)));
        } else {
            fail(Format("unknown field \"%s\"", std::string(key)));
        }
    }
    // The line end after the last line of a section is the file's, not the author's.
    for (std::string* s : {&nsr, &body})
        while (!s->empty() && (s->back() == '\n' || s->back() == '\r' || s->back() == ' ')) s->pop_back();
    topic.NSR = std::move(nsr);
    topic.Body = std::move(body);
}

std::unique_ptr<TMVTitle> ReadTitleSource(const std::string& path) {
    RegisterTitleClasses();
    // A path that is not a folder is read as a single title file.
    if (!DirectoryExists(path)) return ReadTitle(ReadFileBytes(path));
    const std::string folder = IncludeTrailingBackslash(path);
    std::unique_ptr<TMVTitle> title;
    if (FileExists(folder + std::string(kTitleFile))) {
        title = ReadTitle(ReadFileBytes(folder + std::string(kTitleFile)));
    } else {
        title = std::make_unique<TMVTitle>();
    }
    // The code page comes from title.txt's Charset, or from a fresh title's default.
    const TCodePage codePage = CharsetToCodePage(static_cast<TFontCharset>(title->Charset));
    for (const TSearchRec& rec : FindFiles(folder + std::string(kTopicExtension))) {
        // Each topic is added before its file is parsed; a parse error propagates and the whole
        // title is discarded.
        TMVTopic* topic = title->Topics()->AddTopic({});
        ParseTopicSource(ReadFileBytes(folder + rec.Name), *topic, rec.Name, codePage);
    }
    return title;
}

std::vector<std::string> CheckTitle(const TMVTitle& title, const std::string& pictureFolder) {
    std::vector<std::string> problems;
    std::map<std::string, int, std::less<>> seen;
    for (int i = 0; i < title.Count(); ++i) {
        const std::string& context = title.Topic(i)->Context;
        if (context.empty()) {
            problems.push_back(Format("topic %d has no context string", i));
            continue;
        }
        // Duplicates are found without regard to letter case through the upper-cased key. The map
        // keeps the first index, which the message names. Topics without a context are left out.
        const auto [it, fresh] = seen.emplace(UpperCase(context), i);
        if (!fresh) problems.push_back(Format("topic %d: context string \"%s\" is topic %d's already", i, context, it->second));
    }
    for (int i = 0; i < title.Count(); ++i) {
        const TMVTopic& topic = *title.Topic(i);
        const TTopicLinks links = TopicLinks(topic);
        for (const std::string& jump : links.Jumps)
            if (title.IndexOf(jump) < 0) problems.push_back(Format("topic \"%s\": jump to \"%s\", which is no topic", topic.Context, jump));
        for (const std::string& error : links.Errors)
            problems.push_back(Format("topic \"%s\": markup object does not read: %s", topic.Context, error));
        // Picture files are looked for only when a folder is given.
        if (!pictureFolder.empty())
            for (const std::string& picture : links.Pictures)
                if (!FileExists(IncludeTrailingBackslash(pictureFolder) + picture))
                    problems.push_back(Format("topic \"%s\": picture \"%s\" not found", topic.Context, picture));
    }
    return problems;
}

}  // namespace qva
