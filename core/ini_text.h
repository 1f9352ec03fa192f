// The text of an INI file, kept line by line so that a change rewrites only the lines it concerns:
// comments, blank lines, unknown sections and the order of everything else survive. Look-ups follow
// the platform's profile rules: section and key names are trimmed and compared without regard to
// case, the first section of a name and the first key of a name in it win, lines beginning with ";"
// are comments. Shared by TIniFile and the registry store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qva {

class TIniText {
public:
    TIniText() = default;
    explicit TIniText(std::string_view bytes) { Parse(bytes); }

    // Any bytes parse; what is not a section header, key or comment is kept as it is.
    void Parse(std::string_view bytes);
    // The file's bytes, with the line ending the file used (CR LF for a new file).
    std::string Text() const;

    // The trimmed text after the first "=" of the key, quotes and all; false when absent.
    bool FindValue(std::string_view section, std::string_view key, std::string& value) const;
    bool HasSection(std::string_view section) const;
    // Section names in file order, each name once (the spelling of its first header).
    std::vector<std::string> Sections() const;
    // Key names of the section in file order, each once; for duplicate section headers the keys of
    // the first.
    std::vector<std::string> Keys(std::string_view section) const;

    // Replaces the first key's value (keeping its spelling) or adds the key at the end of the first
    // section of that name, adding the section at the end of the file when there is none. The
    // caller checks that the names and the value keep to one line (see IsValid...).
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Adds an empty section unless one of that name exists.
    void AddSection(std::string_view section);
    // Removes every line of the key in the first section of that name; false when there was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with its lines; false when there was none.
    bool EraseSection(std::string_view section);

    // Names and values that keep the file's structure when written.
    static bool IsValidSectionName(std::string_view section);
    static bool IsValidKeyName(std::string_view key);
    static bool IsValidValue(std::string_view value);

private:
    enum class Kind { Other, Comment, Section, Key };
    struct Line {
        std::string text;
        Kind kind = Kind::Other;
        std::string name;  // trimmed section or key name
    };

    // Index of the first header of the section, or npos; end receives the index after its lines.
    size_t FindSection(std::string_view section, size_t* end = nullptr) const;
    size_t SectionEnd(size_t header) const;
    static Line Classify(std::string text);

    std::vector<Line> lines_;
    std::string eol_ = "\r\n";
    bool finalEol_ = true;
};

}  // namespace qva
