// INI files on the virtual drives, read and written as the platform's profile functions do it:
// sections and keys without regard to case, defaults for what is missing, the first of duplicate
// keys wins, a pair of quotes around a value is dropped on reading. Every write goes straight to
// the file (as the platform's did), replacing it in one step so that a failure leaves the old file;
// comments, blank lines and sections the program does not know survive a rewrite.
#pragma once

#include "core/ini_text.h"
#include "platform/exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

QVA_DECLARE_EXCEPTION(EIniFileException, Exception);

class TIniFile {
public:
    // A name without a folder ("Korvano.INI") lies in the Windows folder, as on the platform.
    explicit TIniFile(std::string_view fileName);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view ident, std::string_view fallback);
    // Decimal, or hexadecimal with "$" or "0x"; the fallback when the text is no number.
    int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t fallback);
    // A number other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view ident, bool fallback);

    // EIniFileException "Unable to write to %s" when the file cannot be written, or when a name or
    // value would break the file's lines (a line break, a "=" in a key, a "]" in a section).
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);

    // Key names of the section; section names of the file.
    std::vector<std::string> ReadSection(std::string_view section);
    std::vector<std::string> ReadSections();
    // "key=value" for each key of the section.
    std::vector<std::string> ReadSectionValues(std::string_view section);
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);
    // True when the section has at least one key, as the platform answers it.
    bool SectionExists(std::string_view section);
    bool ValueExists(std::string_view section, std::string_view ident);
    // Writes are never held back; kept for the callers that flush.
    void UpdateFile() {}

private:
    // Reads the file again when it changed since it was last read.
    void Refresh();
    void Save();

    std::string fileName_;
    TIniText text_;
    bool loaded_ = false;
    bool exists_ = false;
    int64_t mtime_ = 0, mtimeNs_ = 0, size_ = -1;
    std::string host_;
};

}  // namespace qva
