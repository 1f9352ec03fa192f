/*
 * Keeps a parsed copy of the file in text_. Every read refreshes it first; every write refreshes,
 * edits text_ and saves the whole text in one atomic replace. Refresh compares the host path,
 * existence, modification time and size recorded by the last read or save, and reparses when they
 * differ or the stamp is too recent to trust. Save records the same fields after writing, so the
 * file it just wrote is not reread needlessly. A failed save clears loaded_, so the unsaved edits
 * are discarded at the next call.
 */
#include "core/ini_file.h"

#include "core/drives.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/strings.h"
#include "platform/host_files.h"

namespace qva {

namespace {

// Only a matching pair is dropped: 'x' gives x. A value with mismatched quotes, or a lone quote
// (size 1), is kept as it is.
std::string Unquote(std::string value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

TIniFile::TIniFile(std::string_view fileName)
    : fileName_(ExtractFilePath(fileName).empty() ? WindowsDirectory() + std::string(fileName) : std::string(fileName)) {}

void TIniFile::Refresh() {
    // A path the drives refuse reads as an empty file; writing it reports the failure.
    TResolvedPath r;
    try {
        r = Drives().ResolveChecked(fileName_);
    } catch (const EPathError&) {
        text_ = TIniText();
        loaded_ = false;
        return;
    }
    // A folder or missing path gets a default stat and is parsed as an empty file.
    const platform::HostStat st = r.exists && !r.isDir ? platform::StatPath(r.host) : platform::HostStat{};
    // A stamp within two seconds of now is not trusted, because a second write that soon could
    // leave every recorded field equal. With mtime 100, the file is reread at 101 and skipped at
    // 103.
    if (loaded_ && r.host == host_ && st.exists == exists_ && st.mtime == mtime_ && st.mtimeNs == mtimeNs_ &&
        st.size == size_ && st.mtime + 2 < platform::UnixNow())
        return;  // unchanged, and old enough that a change would have shown in its time stamp
    std::string bytes;
    // A read failure is parsed as an empty file.
    if (st.exists && !platform::ReadWholeFile(r.host, bytes, nullptr)) bytes.clear();
    text_.Parse(bytes);
    loaded_ = true;
    host_ = r.host;
    exists_ = st.exists;
    mtime_ = st.mtime;
    mtimeNs_ = st.mtimeNs;
    size_ = st.exists ? st.size : -1;
}

void TIniFile::Save() {
    const std::string bytes = text_.Text();
    TResolvedPath r;
    try {
        r = Drives().ResolveChecked(fileName_);
    } catch (const EPathError&) {
        loaded_ = false;
        throw EIniFileException(Format("Unable to write to %s", fileName_));
    }
    // A folder in the way or a missing parent fails without a write attempt.
    if ((r.exists && r.isDir) || !r.parentExists || !platform::WriteFileAtomic(r.host, bytes, nullptr)) {
        loaded_ = false;  // what is in memory was not stored: read the file again next time
        throw EIniFileException(Format("Unable to write to %s", fileName_));
    }
    if (!r.exists) Drives().NoteCreated(r.path, false);
    // The stat is taken after writing, so the recorded fields match the new file.
    const platform::HostStat st = platform::StatPath(r.host);
    host_ = r.host;
    exists_ = st.exists;
    mtime_ = st.mtime;
    mtimeNs_ = st.mtimeNs;
    size_ = st.size;
    loaded_ = true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view fallback) {
    Refresh();
    std::string value;
    if (!text_.FindValue(section, ident, value)) return std::string(fallback);
    return Unquote(std::move(value));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t fallback) {
    // A missing key reads as empty text and so gives the fallback.
    return StrToIntDef(ReadString(section, ident, ""), fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool fallback) {
    // "2" reads as true; a non-number such as "yes" gives the fallback.
    return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    // Names and value are checked before Refresh, so invalid input never touches the file.
    if (!TIniText::IsValidSectionName(section) || !TIniText::IsValidKeyName(ident) || !TIniText::IsValidValue(value))
        throw EIniFileException(Format("Unable to write to %s", fileName_));
    Refresh();
    text_.SetValue(section, ident, value);
    Save();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) {
    Refresh();
    return text_.Keys(section);
}

std::vector<std::string> TIniFile::ReadSections() {
    Refresh();
    return text_.Sections();
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) {
    Refresh();
    std::vector<std::string> out;
    for (const std::string& key : text_.Keys(section)) {
        std::string value;
        text_.FindValue(section, key, value);
        out.push_back(key + "=" + Unquote(value));
    }
    return out;
}

void TIniFile::EraseSection(std::string_view section) {
    Refresh();
    // The file is saved only when something was actually erased; a missing section causes no
    // write.
    if (text_.EraseSection(section)) Save();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    Refresh();
    if (text_.DeleteKey(section, ident)) Save();
}

// Answers from the keys, so a section header with no keys gives false.
bool TIniFile::SectionExists(std::string_view section) { return !ReadSection(section).empty(); }

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) {
    for (const std::string& key : ReadSection(section))
        if (SameText(key, Trim(ident))) return true;
    return false;
}

}  // namespace qva
