/*
 * Maps drive letters to host folders and translates the program's Windows-style paths into host
 * paths. ExpandPath makes a path absolute against the current folder without touching the host.
 * Resolve then walks its components through a per-drive cache of folder listings, matching names
 * without regard to case, converting them through the file-name code page and refusing links that
 * lead outside the drive. Cached listings are reread when the host's folder time stamp changes,
 * and NoteCreated and NoteRemoved patch them after the program's own changes. All drive,
 * current-folder and cache state lives in one Impl guarded by a single mutex, which each public
 * method takes for itself, so none of them calls another while holding it.
 */
#include "core/drives.h"

#include "core/format.h"
#include "core/paths.h"
#include "core/strings.h"
#include "platform/exceptions.h"
#include "platform/host_files.h"
#include "platform/user_folders.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qva {
namespace {

// Records whether a link entry's target lies inside its drive; this is found once from the host's
// real path and then kept with the entry.
enum class LinkState : uint8_t { Unknown, Inside, Outside };

struct Folder;

// One name in a cached listing. hostName is the host's own spelling and is used to build host
// paths.
struct Entry {
    std::string hostName;
    bool isDir = false;
    bool isLink = false;
    LinkState link = LinkState::Unknown;
    std::unique_ptr<Folder> folder;  // the folder's own listing, once a path went through it
};

// A folder's cached listing, together with the time stamp the host gave it when it was read. When
// loaded is false, the folder must be read before use.
struct Folder {
    bool loaded = false;
    int64_t mtime = 0;
    int64_t mtimeNs = 0;
    // Changed so shortly before it was read that a later change may leave the same time stamp (the
    // host's clock for file times is coarse): a missing name is then also looked for directly.
    bool racy = false;
    // Keyed by the program's spelling of the name, compared without regard to case.
    std::unordered_map<std::string, Entry, TextHash, TextEqual> byName;
    // Host names that differ from one in byName only by case; an exact match among them wins.
    std::vector<std::pair<std::string, Entry>> clashes;
};

// One mapped drive; top is the cached listing of its root folder.
struct MountPoint {
    std::string root;      // absolute host folder, no final "/" ("" for "/")
    std::string realRoot;  // the same with every link resolved
    Folder top;
};

// An empty root stands for the host's root folder, so joining root + "/" + name never doubles the
// slash.
std::string HostRootOf(const std::string& root) { return root.empty() ? "/" : root; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDelim(char c) { return c == '\\' || c == '/'; }

// Rejects control characters and the characters reserved in Windows names; both delimiters have
// already been split off before this test.
bool IsInvalidNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

std::string StripTrailingSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// Resolves a relative host path against the host's current folder.
std::string AbsoluteHost(const std::string& hostPath) {
    if (!hostPath.empty() && hostPath[0] == '/') return hostPath;
    std::string cwd = platform::CurrentFolder();
    if (hostPath.empty() || hostPath == ".") return cwd;
    return StripTrailingSlashes(cwd) + "/" + hostPath;
}

// True when real is the root itself or lies below it. The '/' test keeps "/data" from containing
// "/database", and an empty realRoot (the host root) contains every absolute path.
bool Inside(const std::string& real, const std::string& realRoot) {
    return real == HostRootOf(realRoot) || (real.size() > realRoot.size() && real.compare(0, realRoot.size(), realRoot) == 0 &&
                                            real[realRoot.size()] == '/');
}

// Ensures a child named name (any letter case) exists in hostFolder; answers its host path.
std::string EnsureChild(const std::string& hostFolder, const std::string& name, bool isDir) {
    // An existing child of the same kind is matched without regard to case, so a folder created as
    // "windows" is reused.
    std::vector<platform::HostDirEntry> entries;
    platform::HostError err;
    if (platform::ListFolder(hostFolder, entries, &err)) {
        for (const auto& e : entries)
            if (SameText(e.name, name) && e.isDir == isDir) return hostFolder + "/" + e.name;
    }
    const std::string path = hostFolder + "/" + name;
    const bool ok = isDir ? platform::MakeFolder(path, &err)
                          : platform::HostFile::Open(path, platform::HostOpenMode::CreateNew, &err) != nullptr;
    // An Exists failure, for example when another process created the name in the meantime, still
    // answers the path.
    if (!ok && err.kind != platform::HostErrorKind::Exists)
        throw EPathError(Format("Cannot create \"%s\" for drive C: (%s)", path, err.text));
    return path;
}

}  // namespace

// Holds the shared state; every member is read or changed only under mutex.
struct TDrives::Impl {
    mutable std::mutex mutex;
    // Indexed by letter - 'A'; a null slot is an unmapped drive.
    std::array<std::unique_ptr<MountPoint>, 26> mounts;
    // Always absolute with a trailing backslash; ExpandPath takes its drive letter from the first
    // character.
    std::string currentDir = "C:\\";
    TCodePage cp = TCodePage::cp1250;

    // Names in the cache are in the program's code page, while the host sees UTF-8.
    std::string ToHostName(std::string_view name) const { return CodePageToUtf8(name, cp); }
    std::string FromHostName(std::string_view name) const { return Utf8ToCodePage(name, cp); }

    // Replacing a mapped letter discards its cache along with the old MountPoint. realRoot has its
    // links resolved, so link checks and HostToVirtual compare real paths.
    void MountLocked(char letter, const std::string& hostFolder) {
        const std::string abs = StripTrailingSlashes(AbsoluteHost(hostFolder));
        const platform::HostStat st = platform::StatPath(HostRootOf(abs));
        if (!st.exists || !st.isDir)
            throw EPathError(Format("Cannot map drive %s: to \"%s\": the folder does not exist",
                                    std::string(1, letter), hostFolder));
        auto m = std::make_unique<MountPoint>();
        m->root = abs;
        m->realRoot = StripTrailingSlashes(platform::RealPath(HostRootOf(abs)));
        mounts[static_cast<size_t>(letter - 'A')] = std::move(m);
    }

    void MountSystemLocked(const std::string& hostFolder) {
        const std::string abs = StripTrailingSlashes(AbsoluteHost(hostFolder));
        // Create the folder and its parents; an existing one is fine.
        for (size_t pos = 1; pos <= abs.size(); ++pos) {
            if (pos == abs.size() || abs[pos] == '/') platform::MakeFolder(abs.substr(0, pos), nullptr);
        }
        // The system folders are reused when they already exist with other letter case, since
        // EnsureChild matches them.
        const std::string windows = EnsureChild(HostRootOf(abs), "WINDOWS", true);
        EnsureChild(windows, "SYSTEM", true);
        EnsureChild(windows, "WIN.INI", false);
        MountLocked('C', abs);
    }

    // Drive C: is mapped on first use to "drive_c" in the user's data folder, while other unmapped
    // letters throw. The caller holds the mutex.
    MountPoint& MountOf(char letter, std::string_view path) {
        auto& m = mounts[static_cast<size_t>(letter - 'A')];
        if (!m && letter == 'C') MountSystemLocked(platform::GetUserFolders().data + "/drive_c");
        if (!m)
            throw EPathError(Format("Path \"%s\": drive %s: is not mapped", path, std::string(1, letter)));
        return *m;
    }

    // Rereads a listing. The time stamp is taken before listing, so a change made during the
    // listing moves the host's time past the recorded one and is caught later by ChangedOnHost.
    void Load(Folder& f, const std::string& host) {
        const platform::HostStat st = platform::StatPath(host);
        std::vector<platform::HostDirEntry> entries;
        // Keeps the old entries aside so that known subfolders and link states survive a reread.
        std::unordered_map<std::string, Entry, TextHash, TextEqual> old = std::move(f.byName);
        f.byName.clear();
        f.clashes.clear();
        f.loaded = true;
        f.mtime = st.mtime;
        f.mtimeNs = st.mtimeNs;
        // A time within two seconds of now may still change without moving the stamp, so the
        // folder is marked racy.
        f.racy = st.mtime + 2 >= platform::UnixNow();
        // A folder that is gone or unreadable stays loaded and empty.
        if (!st.exists || !st.isDir || !platform::ListFolder(host, entries, nullptr)) return;
        f.byName.reserve(entries.size());
        for (auto& h : entries) {
            std::string name = FromHostName(h.name);
            Entry e;
            e.isDir = h.isDir;
            e.isLink = h.isLink;
            // Keep what is known below a folder that is still there.
            if (auto it = old.find(name); it != old.end() && it->second.hostName == h.name && it->second.isDir == h.isDir &&
                                          it->second.isLink == h.isLink) {
                e.folder = std::move(it->second.folder);
                e.link = it->second.link;
            }
            e.hostName = std::move(h.name);
            // When two host names are equal without regard to case, the first keeps the byName
            // slot and later ones go to clashes.
            if (f.byName.find(name) != f.byName.end())
                f.clashes.emplace_back(std::move(name), std::move(e));
            else
                f.byName.emplace(std::move(name), std::move(e));
        }
    }

    // A name spelt exactly like a clashing host name finds that entry. Otherwise the
    // case-insensitive key decides, which finds the first of the look-alikes.
    static Entry* Find(Folder& f, std::string_view name) {
        if (!f.clashes.empty()) {
            for (auto& [n, e] : f.clashes)
                if (n == name) return &e;
        }
        const auto it = f.byName.find(name);
        return it == f.byName.end() ? nullptr : &it->second;
    }

    // Also true when the folder has gone.
    static bool ChangedOnHost(const Folder& f, const std::string& host) {
        const platform::HostStat st = platform::StatPath(host);
        return !st.exists || st.mtime != f.mtime || st.mtimeNs != f.mtimeNs;
    }

    // The cached folder at the Windows folder path full (components after "X:\"), or null when the
    // cache does not hold it. host receives its host path.
    Folder* CachedFolder(MountPoint& m, const std::vector<std::string_view>& comps, size_t count, std::string& host) {
        Folder* f = &m.top;
        host = m.root;
        for (size_t i = 0; i < count; ++i) {
            if (!f->loaded) return nullptr;
            Entry* e = Find(*f, comps[i]);
            if (!e || !e->isDir || !e->folder) return nullptr;
            host += "/" + e->hostName;
            f = e->folder.get();
        }
        return f;
    }

    // The cached folder holding the last component of the full path (whose components are comps),
    // or null; the caller holds the mutex.
    Folder* CachedParent(const std::string& full, std::string_view asGiven, const std::vector<std::string_view>& comps,
                         std::string& host) {
        // comps must not be empty, since count is comps.size() - 1. MountOf may map C: or throw.
        return CachedFolder(MountOf(full[0], asGiven), comps, comps.size() - 1, host);
    }

    // As CachedFolder, but reads the folders on the way and makes their nodes; for a path Resolve
    // has just checked.
    Folder* WalkFolder(MountPoint& m, const std::vector<std::string_view>& comps, size_t count, std::string& host) {
        Folder* f = &m.top;
        host = m.root;
        for (size_t i = 0; i < count; ++i) {
            if (!f->loaded) Load(*f, HostRootOf(host));
            Entry* e = Find(*f, comps[i]);
            if (!e || !e->isDir) return nullptr;
            host += "/" + e->hostName;
            // Missing folder nodes are created empty and unloaded, and each is read by the next
            // step of the loop.
            if (!e->folder) e->folder = std::make_unique<Folder>();
            f = e->folder.get();
        }
        return f;
    }

    // Records the time stamp after the program's own change, so that this change does not look
    // like a foreign one and force a reread.
    static void Restamp(Folder& f, const std::string& host) {
        const platform::HostStat st = platform::StatPath(HostRootOf(host));
        f.mtime = st.mtime;
        f.mtimeNs = st.mtimeNs;
        f.racy = st.mtime + 2 >= platform::UnixNow();
    }
};

namespace {

// Splits after "X:\" at backslashes, skipping empty parts: "C:\A\B\" gives A and B. The views
// point into full, which must outlive them.
std::vector<std::string_view> Components(std::string_view full) {
    std::vector<std::string_view> comps;
    size_t pos = 3;  // after "X:\"
    while (pos < full.size()) {
        size_t next = full.find('\\', pos);
        if (next == std::string_view::npos) next = full.size();
        if (next > pos) comps.push_back(full.substr(pos, next - pos));
        pos = next + 1;
    }
    return comps;
}

}  // namespace

TDrives::TDrives() : impl_(std::make_unique<Impl>()) {}
TDrives::~TDrives() = default;

// One process-wide instance, built on the first call.
TDrives& TDrives::Instance() {
    static TDrives drives;
    return drives;
}

void TDrives::Mount(char letter, const std::string& hostFolder) {
    // Lower-case letters are accepted and stored upper-case.
    if (!IsLetter(letter)) throw EPathError(Format("\"%s\" is not a drive letter", std::string(1, letter)));
    std::lock_guard lock(impl_->mutex);
    impl_->MountLocked(UpCase(letter), hostFolder);
}

void TDrives::Unmount(char letter) {
    if (!IsLetter(letter)) return;
    std::lock_guard lock(impl_->mutex);
    impl_->mounts[static_cast<size_t>(UpCase(letter) - 'A')].reset();
}

bool TDrives::IsMounted(char letter) const {
    if (!IsLetter(letter)) return false;
    std::lock_guard lock(impl_->mutex);
    return impl_->mounts[static_cast<size_t>(UpCase(letter) - 'A')] != nullptr;
}

std::string TDrives::HostFolderOf(char letter) const {
    if (!IsLetter(letter)) return {};
    std::lock_guard lock(impl_->mutex);
    const auto& m = impl_->mounts[static_cast<size_t>(UpCase(letter) - 'A')];
    return m ? HostRootOf(m->root) : std::string();
}

// First reuses any letter from D: to Z: already mapped to the same real folder; otherwise it maps
// the first free one. A:, B: and C: are never chosen, and it throws when D: to Z: are all taken.
char TDrives::MountOnFreeLetter(const std::string& hostFolder) {
    std::lock_guard lock(impl_->mutex);
    const std::string real = StripTrailingSlashes(platform::RealPath(AbsoluteHost(hostFolder)));
    for (char c = 'D'; c <= 'Z'; ++c) {
        const auto& m = impl_->mounts[static_cast<size_t>(c - 'A')];
        if (m && !real.empty() && m->realRoot == real) return c;
    }
    for (char c = 'D'; c <= 'Z'; ++c) {
        if (!impl_->mounts[static_cast<size_t>(c - 'A')]) {
            impl_->MountLocked(c, hostFolder);
            return c;
        }
    }
    throw EPathError(Format("Cannot map \"%s\": every drive letter is taken", hostFolder));
}

void TDrives::MountSystemDrive(const std::string& hostFolder) {
    std::lock_guard lock(impl_->mutex);
    impl_->MountSystemLocked(hostFolder);
}

// The next path on C: maps it again to its default folder.
void TDrives::Reset() {
    std::lock_guard lock(impl_->mutex);
    for (auto& m : impl_->mounts) m.reset();
    impl_->currentDir = "C:\\";
}

// Mappings stay, but every listing is read again when next used.
void TDrives::InvalidateCache() {
    std::lock_guard lock(impl_->mutex);
    for (auto& m : impl_->mounts)
        if (m) m->top = Folder{};
}

std::string TDrives::GetCurrentDir() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->currentDir;
}

void TDrives::SetCurrentDir(std::string_view path) {
    // The path is expanded before locking, since ExpandPath takes the mutex itself and std::mutex
    // is not recursive. The folder is not checked to exist.
    const std::string full = IncludeTrailingBackslash(ExpandPath(path));
    std::lock_guard lock(impl_->mutex);
    impl_->currentDir = full;
}

void TDrives::SetFileNameCodePage(TCodePage cp) {
    std::lock_guard lock(impl_->mutex);
    impl_->cp = cp;
    // The cached names are in the old code page, so every cache is dropped.
    for (auto& m : impl_->mounts)
        if (m) m->top = Folder{};
}

TCodePage TDrives::FileNameCodePage() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->cp;
}

// Pure text work apart from reading currentDir: it does not access the host, and the result need
// not exist.
std::string TDrives::ExpandPath(std::string_view path) const {
    if (path.empty()) throw EPathError("An empty path names no file");
    if (path.find('\0') != std::string_view::npos)
        throw EPathError(Format("Path \"%s\" contains an invalid character", std::string(path.substr(0, path.find('\0')))));
    std::string base;
    {
        std::lock_guard lock(impl_->mutex);
        base = impl_->currentDir;
    }
    char drive;
    std::string_view rest;
    std::vector<std::string_view> parts;
    // "D:name" while the current folder is on C: starts at "D:\".
    if (path.size() >= 2 && path[1] == ':' && IsLetter(path[0])) {
        drive = UpCase(path[0]);
        rest = path.substr(2);
        // "C:name" is relative to the current folder when that is on the same drive.
        if ((rest.empty() || !IsDelim(rest[0])) && base[0] == drive) parts = Components(base);
    } else if (path.size() >= 2 && IsDelim(path[0]) && IsDelim(path[1])) {
        throw EPathError(Format("Path \"%s\" names a network share, which is not mapped", path));
    } else if (path[0] == '/') {
        throw EPathError(Format("Path \"%s\" is a host path; a Windows path such as \"C:\\...\" is expected", path));
    } else if (path[0] == '\\') {
        drive = base[0];
        rest = path;
    } else {
        drive = base[0];
        parts = Components(base);
        rest = path;
    }
    // Both delimiters split the parts, and an empty rest still yields one empty part, which is
    // skipped. For example, current folder "C:\WORK\" with "..\A.\b" gives "C:\A\b".
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t next = pos;
        while (next < rest.size() && !IsDelim(rest[next])) ++next;
        std::string_view part = rest.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going above the drive root throws rather than stopping at the root.
            if (parts.empty()) throw EPathError(Format("Path \"%s\" leaves its drive", path));
            parts.pop_back();
            continue;
        }
        // The platform drops trailing dots and spaces of a name ("name." is "name").
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
        if (part.empty()) continue;
        for (const char c : part)
            if (IsInvalidNameChar(c)) throw EPathError(Format("Path \"%s\" contains an invalid character", path));
        parts.push_back(part);
    }
    std::string full;
    full.reserve(path.size() + base.size());
    full += drive;
    full += ":\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) full += '\\';
        full += parts[i];
    }
    // A trailing delimiter is kept, except on the root, which already ends in one.
    if (!parts.empty() && IsDelim(path.back())) full += '\\';
    return full;
}

// Trusts the cache: a name found in a listing counts as existing without a host check
// (ResolveChecked adds one). Host paths use the host's spelling for names found and the converted
// program spelling for the rest.
TResolvedPath TDrives::Resolve(std::string_view path) {
    TResolvedPath r;
    r.path = ExpandPath(path);
    const std::vector<std::string_view> comps = Components(r.path);
    std::lock_guard lock(impl_->mutex);
    MountPoint& m = impl_->MountOf(r.path[0], path);
    std::string host = m.root;
    Folder* folder = &m.top;
    // With no components, the drive root itself answers as an existing folder.
    r.exists = true;
    r.isDir = true;
    r.parentExists = true;
    for (size_t i = 0; i < comps.size(); ++i) {
        const bool last = i + 1 == comps.size();
        const std::string_view comp = comps[i];
        if (folder) {
            const std::string folderHost = HostRootOf(host);
            if (!folder->loaded) impl_->Load(*folder, folderHost);
            Entry* e = Impl::Find(*folder, comp);
            // A missing name forces a reread only when the folder's stamp changed, or when the
            // folder is racy and the host shows the name directly.
            if (!e && (Impl::ChangedOnHost(*folder, folderHost) ||
                       (folder->racy && platform::StatPath(folderHost + "/" + impl_->ToHostName(comp), false).exists))) {
                impl_->Load(*folder, folderHost);
                e = Impl::Find(*folder, comp);
            }
            if (e) {
                host += "/";
                host += e->hostName;
                if (e->isLink) {
                    // Link targets are checked once per entry and the result is cached; a link
                    // whose target cannot be resolved counts as outside.
                    if (e->link == LinkState::Unknown) {
                        const std::string real = platform::RealPath(host);
                        e->link = !real.empty() && Inside(real, m.realRoot) ? LinkState::Inside : LinkState::Outside;
                    }
                    if (e->link == LinkState::Outside)
                        throw EPathError(Format("Path \"%s\" leads outside its drive through the link \"%s\"", path, comp));
                }
                if (last) {
                    r.isDir = e->isDir;
                } else if (e->isDir) {
                    if (!e->folder) e->folder = std::make_unique<Folder>();
                    folder = e->folder.get();
                } else {
                    folder = nullptr;
                    r.parentExists = false;
                }
                continue;
            }
            // At the first missing component, the parent exists only if this was the last
            // component. Later components are appended as converted names without any lookup.
            folder = nullptr;
            r.exists = false;
            r.isDir = false;
            r.parentExists = last;
        } else {
            r.exists = false;
            r.parentExists = false;
        }
        host += "/";
        host += impl_->ToHostName(comp);
    }
    if (!r.exists) r.isDir = false;
    r.host = HostRootOf(host);
    return r;
}

// Checks the cached answer for an existing path against the host. If the path is gone or has
// changed kind, the parent listing is marked for rereading and the path is resolved again. A path
// the cache calls missing is not rechecked here.
TResolvedPath TDrives::ResolveChecked(std::string_view path) {
    TResolvedPath r = Resolve(path);
    if (!r.exists) return r;
    const platform::HostStat st = platform::StatPath(r.host);
    if (st.exists && st.isDir == r.isDir) return r;
    // Another program changed it: read the folder holding it again.
    const std::vector<std::string_view> comps = Components(r.path);
    if (!comps.empty()) {
        std::lock_guard lock(impl_->mutex);
        std::string host;
        // Only the cached parent, if any, is invalidated; nothing is read under this lock.
        if (Folder* f = impl_->CachedParent(r.path, path, comps, host)) f->loaded = false;
    }
    return Resolve(path);
}

// Patches the parent's listing after the program created a name, but only if that listing is
// cached and loaded; an unloaded one will be read fresh anyway.
void TDrives::NoteCreated(std::string_view path, bool isDir) {
    const std::string full = ExpandPath(path);
    const std::vector<std::string_view> comps = Components(full);
    if (comps.empty()) return;
    std::lock_guard lock(impl_->mutex);
    std::string host;
    Folder* f = impl_->CachedParent(full, path, comps, host);
    if (!f || !f->loaded) return;
    if (Entry* e = Impl::Find(*f, comps.back())) {
        // The same name of the other kind means the listing is stale, so it is reread on next use.
        if (e->isDir != isDir) f->loaded = false;
        return;
    }
    Entry e;
    // The host name is taken to be the converted program name, which is what Resolve used for the
    // missing path.
    e.hostName = impl_->ToHostName(comps.back());
    e.isDir = isDir;
    f->byName.emplace(std::string(comps.back()), std::move(e));
    Impl::Restamp(*f, host);
}

void TDrives::NoteRemoved(std::string_view path) {
    const std::string full = ExpandPath(path);
    const std::vector<std::string_view> comps = Components(full);
    if (comps.empty()) return;
    std::lock_guard lock(impl_->mutex);
    std::string host;
    Folder* f = impl_->CachedParent(full, path, comps, host);
    if (!f || !f->loaded) return;
    if (!f->clashes.empty()) {
        f->loaded = false;  // which of the look-alike names went is for the host to say
        return;
    }
    // Erases by the case-insensitive key.
    f->byName.erase(std::string(comps.back()));
    Impl::Restamp(*f, host);
}

// Maps a host path back to a drive path; a name that does not exist yet is resolved through its
// folder. The mapped drive with the longest real root containing it wins: with D: on "/srv" and E:
// on "/srv/a", "/srv/a/b.txt" gives "E:\b.txt". Without one, a free letter is mapped to the folder
// itself or to a file's folder.
std::string TDrives::HostToVirtual(const std::string& hostPath) {
    const std::string abs = StripTrailingSlashes(AbsoluteHost(hostPath));
    std::string real = platform::RealPath(HostRootOf(abs));
    std::string name;
    if (real.empty()) {
        // A file yet to be made: its folder must exist.
        const size_t slash = abs.find_last_of('/');
        name = abs.substr(slash + 1);
        // A parent at the host root is "/", not the empty string.
        real = platform::RealPath(slash == 0 ? "/" : abs.substr(0, slash));
        if (real.empty()) throw EPathError(Format("\"%s\" does not exist", hostPath));
        real = StripTrailingSlashes(real) + "/" + name;
    }
    const platform::HostStat st = platform::StatPath(real);
    // Turns the host tail below the root into backslash-separated names in the program's code
    // page.
    auto windowsTail = [this](std::string_view rest) {
        std::string out;
        size_t pos = 0;
        while (pos < rest.size()) {
            size_t next = rest.find('/', pos);
            if (next == std::string_view::npos) next = rest.size();
            if (next > pos) {
                if (!out.empty()) out += '\\';
                out += impl_->FromHostName(rest.substr(pos, next - pos));
            }
            pos = next + 1;
        }
        return out;
    };
    {
        std::lock_guard lock(impl_->mutex);
        int best = -1;
        for (int i = 0; i < 26; ++i) {
            const auto& m = impl_->mounts[static_cast<size_t>(i)];
            if (m && Inside(real, m->realRoot) && (best < 0 || m->realRoot.size() > impl_->mounts[static_cast<size_t>(best)]->realRoot.size()))
                best = i;
        }
        if (best >= 0) {
            const auto& m = impl_->mounts[static_cast<size_t>(best)];
            std::string out = std::string(1, static_cast<char>('A' + best)) + ":\\" +
                              windowsTail(std::string_view(real).substr(m->realRoot.size()));
            // Folders end with a backslash; the drive root already has one.
            if (st.isDir && out.back() != '\\') out += '\\';
            return out;
        }
    }
    // Runs outside the lock because MountOnFreeLetter takes the mutex itself.
    if (st.isDir) return std::string(1, MountOnFreeLetter(real)) + ":\\";
    const size_t slash = real.find_last_of('/');
    const char letter = MountOnFreeLetter(slash == 0 ? "/" : real.substr(0, slash));
    return std::string(1, letter) + ":\\" + impl_->FromHostName(real.substr(slash + 1));
}

// Answers the entries of an existing folder, sorted without regard to case; a path that is not a
// folder gives an empty list.
std::vector<TFolderEntry> TDrives::ListFolder(std::string_view folderPath) {
    std::string full = ExpandPath(folderPath);
    // Drops a trailing backslash but keeps the root's.
    if (full.back() == '\\' && full.size() > 3) full.pop_back();
    std::vector<std::string_view> comps = Components(full);
    std::vector<TFolderEntry> out;
    // Resolve runs before locking, as it takes the mutex itself.
    if (!Resolve(full).isDir) return out;
    std::lock_guard lock(impl_->mutex);
    MountPoint& m = impl_->MountOf(full[0], folderPath);
    std::string host;
    // WalkFolder reads the folders on the way, which Resolve has just checked.
    Folder* f = impl_->WalkFolder(m, comps, comps.size(), host);
    if (!f) return out;
    host = HostRootOf(host);
    // The listing is reread whenever its stamp moved, not only when a name is missing.
    if (!f->loaded || Impl::ChangedOnHost(*f, host)) impl_->Load(*f, host);
    auto add = [&](const std::string& name, Entry& e) {
        const std::string entryHost = StripTrailingSlashes(host) + "/" + e.hostName;
        if (e.isLink) {
            if (e.link == LinkState::Unknown) {
                const std::string real = platform::RealPath(entryHost);
                e.link = !real.empty() && Inside(real, m.realRoot) ? LinkState::Inside : LinkState::Outside;
            }
            if (e.link == LinkState::Outside) return;  // what lies outside the drive is not shown
        }
        out.push_back(TFolderEntry{name, e.isDir, entryHost});
    };
    out.reserve(f->byName.size() + f->clashes.size());
    for (auto& [name, e] : f->byName) add(name, e);
    for (auto& [name, e] : f->clashes) add(name, e);
    // CompareText orders names without regard to case, matching how the listing's keys compare.
    std::sort(out.begin(), out.end(), [](const TFolderEntry& a, const TFolderEntry& b) { return CompareText(a.name, b.name) < 0; });
    return out;
}

// Fixed paths under C:, naming the folders that MountSystemLocked creates.
std::string WindowsDirectory() { return "C:\\WINDOWS\\"; }
std::string SystemDirectory() { return "C:\\WINDOWS\\SYSTEM\\"; }

}  // namespace qva
