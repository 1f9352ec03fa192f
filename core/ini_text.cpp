/*
 * Keeps an INI file as a vector of classified lines, so an edit touches only the lines it
 * concerns. Parse splits the bytes into lines and records the first line ending and whether the
 * last line had one. Text joins the lines again with that ending. Classify gives each line a kind
 * and a trimmed name. Look-ups go through FindSection and SectionEnd, which end a section at the
 * next header. Edits replace, insert or erase Line entries built by Classify, so later look-ups
 * see the new text at once.
 */
#include "core/ini_text.h"

#include "core/strings.h"

namespace qva {

namespace {
constexpr size_t npos = std::string::npos;

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }
}  // namespace

// Leading whitespace is ignored when classifying, and the checks run in order: ";" makes a
// comment, "[" a section, any "=" a key. Everything else, blank lines included, stays Other. The
// untrimmed text is kept so that Text reproduces the line byte for byte.
TIniText::Line TIniText::Classify(std::string text) {
    Line line;
    const std::string t = TrimLeft(text);
    if (!t.empty() && t[0] == ';') {
        line.kind = Kind::Comment;
    } else if (!t.empty() && t[0] == '[') {
        line.kind = Kind::Section;
        const size_t close = t.find(']');
        // The name runs from after "[" to the first "]", or to the end of the line when there is
        // none. For example "[ Main ] ;x" gives " Main ", trimmed to "Main".
        line.name = Trim(std::string_view(t).substr(1, close == npos ? npos : close - 1));
    } else if (const size_t eq = t.find('='); eq != npos) {
        line.kind = Kind::Key;
        line.name = Trim(std::string_view(t).substr(0, eq));
    }
    line.text = std::move(text);
    return line;
}

void TIniText::Parse(std::string_view bytes) {
    lines_.clear();
    // These defaults are what Text uses when the input has no line break at all. An empty input
    // leaves no lines, and Text then returns an empty string.
    eol_ = "\r\n";
    finalEol_ = true;
    // Skip a UTF-8 byte order mark, as editors put one in.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    bool eolSeen = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // A line ends at CR LF, at a lone CR or at a lone LF. For example "a\r\nb" gives the lines
        // "a" and "b" with eol_ "\r\n" and finalEol_ false; "a\n" gives one line with finalEol_
        // true.
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == npos) {
            lines_.push_back(Classify(std::string(bytes.substr(pos))));
            finalEol_ = false;
            break;
        }
        size_t next = end + 1;
        if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
        if (!eolSeen) {
            // Only the first ending is recorded, so a file with mixed endings is written back with
            // that one ending on every line.
            eol_ = std::string(bytes.substr(end, next - end));
            eolSeen = true;
        }
        lines_.push_back(Classify(std::string(bytes.substr(pos, end - pos))));
        pos = next;
    }
}

std::string TIniText::Text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].text;
        // Every line but the last gets eol_, and the last gets it only if the parsed file ended
        // with one. Lines "a","b" with finalEol_ false give "a\r\nb".
        if (i + 1 < lines_.size() || finalEol_) out += eol_;
    }
    return out;
}

// Returns the index of the next header after header, or the line count when the section runs to
// the end of the file.
size_t TIniText::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

// Only the first header of a name is found; later headers with the same name are reached only
// through EraseSection.
size_t TIniText::FindSection(std::string_view section, size_t* end) const {
    const std::string name = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && SameText(lines_[i].name, name)) {
            if (end) *end = SectionEnd(i);
            return i;
        }
    }
    return npos;
}

bool TIniText::FindValue(std::string_view section, std::string_view key, std::string& value) const {
    size_t end;
    const size_t header = FindSection(section, &end);
    if (header == npos) return false;
    const std::string name = Trim(key);
    for (size_t i = header + 1; i < end; ++i) {
        const Line& l = lines_[i];
        if (l.kind == Kind::Key && SameText(l.name, name)) {
            // A Key line always contains "=", because Classify sets Key only then. So the value is
            // the trimmed text after the first "=": for the line "Name = 'x' " it is "'x'".
            value = Trim(std::string_view(l.text).substr(l.text.find('=') + 1));
            return true;
        }
    }
    return false;
}

bool TIniText::HasSection(std::string_view section) const { return FindSection(section) != npos; }

// Duplicates are checked with SameText against the names collected so far, so each name appears
// once, spelled as at its first header.
std::vector<std::string> TIniText::Sections() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        if (l.kind != Kind::Section) continue;
        bool seen = false;
        for (const std::string& s : out) seen = seen || SameText(s, l.name);
        if (!seen) out.push_back(l.name);
    }
    return out;
}

std::vector<std::string> TIniText::Keys(std::string_view section) const {
    std::vector<std::string> out;
    size_t end;
    const size_t header = FindSection(section, &end);
    if (header == npos) return out;
    for (size_t i = header + 1; i < end; ++i) {
        const Line& l = lines_[i];
        if (l.kind != Kind::Key) continue;
        bool seen = false;
        for (const std::string& k : out) seen = seen || SameText(k, l.name);
        if (!seen) out.push_back(l.name);
    }
    return out;
}

void TIniText::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string name = Trim(key);
    size_t end;
    size_t header = FindSection(section, &end);
    if (header == npos) {
        // A blank line is put before a new section unless the file is empty or its last line is
        // already blank or whitespace only.
        if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
        lines_.push_back(Classify("[" + Trim(section) + "]"));
        lines_.push_back(Classify(name + "=" + std::string(value)));
        return;
    }
    // New keys go right after the last key line of the section, or right after the header when it
    // has none. So blank lines and comments at the end of a section stay below the new key. With a
    // header at 0, a key at 1, a blank line at 2 and the next header at 3, the key is inserted at
    // 2.
    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < end; ++i) {
        Line& l = lines_[i];
        if (l.kind != Kind::Key) continue;
        if (SameText(l.name, name)) {
            // The line is rebuilt from the stored name spelling, so any spacing around "=" and the
            // old value text are replaced.
            l = Classify(l.name + "=" + std::string(value));
            return;
        }
        insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), Classify(name + "=" + std::string(value)));
}

void TIniText::AddSection(std::string_view section) {
    if (HasSection(section)) return;
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
    lines_.push_back(Classify("[" + Trim(section) + "]"));
}

bool TIniText::DeleteKey(std::string_view section, std::string_view key) {
    size_t end;
    const size_t header = FindSection(section, &end);
    if (header == npos) return false;
    const std::string name = Trim(key);
    bool found = false;
    // Walks backwards so that erasing a line does not shift the indexes still to be visited. Every
    // line of the key in the first section goes.
    for (size_t i = end; i-- > header + 1;) {
        if (lines_[i].kind == Kind::Key && SameText(lines_[i].name, name)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            found = true;
        }
    }
    return found;
}

bool TIniText::EraseSection(std::string_view section) {
    bool found = false;
    size_t end;
    // FindSection runs again after each erase, because the erase shifts the indexes. Each pass
    // removes a header and every line up to the next header, comments and blank lines included.
    for (size_t header = FindSection(section, &end); header != npos; header = FindSection(section, &end)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header), lines_.begin() + static_cast<std::ptrdiff_t>(end));
        found = true;
    }
    return found;
}

bool TIniText::IsValidSectionName(std::string_view section) {
    // A line break would split the header, and "]" would end the name early when the file is
    // parsed again.
    return !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool TIniText::IsValidKeyName(std::string_view key) {
    const std::string t = Trim(key);
    // A name starting with "[" or ";" would be read back as a header or a comment, and a "=" would
    // move the split point between key and value.
    return !t.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && t[0] != '[' && t[0] != ';';
}

bool TIniText::IsValidValue(std::string_view value) { return !HasLineBreak(value); }

}  // namespace qva
