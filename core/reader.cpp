/*
 * Reads a tagged binary stream into persistent objects and components. Each value starts with a
 * one-byte type tag, which ReadValue consumes and NextValue only peeks, and typed readers decode
 * the payload after it. ReadRootObject and ReadChildComponent set up the reader's shared state
 * (root, owner, parent, current component, loaded list, fixup list), and ReadData then walks
 * properties and child components recursively, creating components through the class registry.
 * Reference and method properties are queued as fixups and resolved after the tree is read. Dotted
 * names that still miss are parked in a process-wide list that GlobalFixupReferences retries. On
 * failure, components created during the read are deleted newest first and loading flags are reset
 * before the exception is rethrown.
 */
#include "core/reader.h"

#include "core/binary_io.h"
#include "core/class_registry.h"
#include "core/extended_float.h"
#include "core/format.h"
#include "core/published.h"
#include "core/scope_guard.h"
#include "core/strings.h"

#include <algorithm>
#include <cstring>

namespace qva {

namespace {

// Children, collections and nested lists may nest this deep; deeper is taken as a damaged stream
// rather than risking the stack.
constexpr int kMaxDepth = 200;

// A reference still unresolved when its stream finished. It stays until a later read makes the
// named component findable, or until its holder goes away, which GlobalFixupReferences detects
// through the TComponentRef returning null.
struct GlobalFixup {
    TComponentRef<TComponent> instance;
    const TPropInfo* prop = nullptr;
    std::string name;
};

// A function-local static, so one list outlives every reader and is shared by all of them; nothing
// here locks it.
std::vector<GlobalFixup>& GlobalFixups() {
    static std::vector<GlobalFixup> list;
    return list;
}

// When non-null, ReadRootObject appends to this list instead of a local one and does not call
// Loaded, leaving that to ReadComponentChain after the last stream of the chain.
std::vector<TComponentRef<TComponent>>* gGlobalLoaded = nullptr;

// Marked noreturn so switch defaults that call it need no return statement.
[[noreturn]] void InvalidStream() { throw EReadError("Invalid stream format"); }

// Finds "A.B.C" starting from a component: each part an owned component ("Owner" names the base).
TComponent* FindNested(TComponent* base, std::string_view path) {
    // Each segment is looked up among the components owned by the previous one, and a miss sets
    // base to null and ends the loop. Example: "Panel1.Button1" calls FindComponent("Panel1") on
    // base, then FindComponent("Button1") on the result.
    while (base && !path.empty()) {
        const size_t dot = path.find('.');
        const std::string_view part = path.substr(0, dot);
        if (SameText(part, "Owner"))
            base = base;
        else
            base = base->FindComponent(part);
        // The last segment has no dot, so stop; otherwise drop "part." and continue with the rest.
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return base;
}

// Resolution order: the bare name "Owner" means root. Otherwise the first segment is tried as a
// component owned by root, then as root's own name, then as a global component, and any remaining
// segments go through FindNested. With root null, as in GlobalFixupReferences, only the global
// lookup applies.
TComponent* ResolveReference(std::string_view name, TComponent* root) {
    if (root && SameText(name, "Owner")) return root;
    const size_t dot = name.find('.');
    const std::string_view first = name.substr(0, dot);
    TComponent* base = nullptr;
    if (root) {
        base = root->FindComponent(first);
        // Lets a stream name its own root, e.g. "Form1.Button1" inside Form1's stream, since the
        // root is not among the components it owns.
        if (!base && !root->Name().empty() && SameText(root->Name(), first)) base = root;
    }
    if (!base) base = FindGlobalComponent(first);
    if (!base || dot == std::string_view::npos) return base;
    return FindNested(base, name.substr(dot + 1));
}

// Supplies the instance part of "Error reading X.Prop" messages: a component's Name, or its class
// name when unnamed; other persistents use GetNamePath.
std::string InstancePath(TPersistent* instance) {
    if (auto* c = dynamic_cast<TComponent*>(instance)) return c->Name().empty() ? c->ClassName() : c->Name();
    return instance->GetNamePath();
}

// UTF-16 units and UTF-8 text become the 8-bit strings the program keeps: code points up to 255
// map to the byte of the same value, others to "?".
std::string NarrowCodePoints(const std::vector<uint32_t>& cps) {
    std::string r;
    r.reserve(cps.size());
    // Example: U+00E9 becomes the single byte 0xE9, while U+20AC becomes '?'.
    for (uint32_t cp : cps) r += cp <= 0xFF ? static_cast<char>(cp) : '?';
    return r;
}

// Any malformed sequence yields one '?' and advances a single byte, so decoding picks up again at
// the next byte. This covers a bad lead byte, a truncated tail or a bad continuation byte.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> cps;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes implied by the lead byte's high bits: 0xxxxxxx
        // gives 0, 110xxxxx gives 1, 1110xxxx gives 2, 11110xxx gives 3, and anything else gives
        // -1.
        const int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // i + n < size guarantees all n continuation bytes exist before the loop indexes them.
        bool ok = n >= 0 && i + static_cast<size_t>(n) < s.size();
        // 0x3F >> n keeps 5, 4 or 3 payload bits of the lead byte for n = 1, 2 or 3. Example: C3
        // A9 gives (0xC3 & 0x1F) = 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = n <= 0 ? b : b & (0x3Fu >> n);
        for (int k = 1; ok && k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        cps.push_back(ok ? cp : '?');
        i += ok ? static_cast<size_t>(n) + 1 : 1;
    }
    return cps;
}

// RAII counter on the reader's depth_. The constructor undoes its own increment before throwing,
// because the destructor never runs when a constructor throws.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) {
        if (++depth_ > kMaxDepth) {
            --depth_;
            throw EReadError("Invalid stream format: nesting too deep");
        }
    }
    ~DepthGuard() { --depth_; }

private:
    int& depth_;
};

}  // namespace

// A deferred reference or method assignment, recorded by ReadPropValue and applied by
// DoFixupReferences. guard and guarded let the fixup be skipped if the component it was read into
// has since been destroyed. items lets ReadCollection drop fixups belonging to items it is about
// to clear. path is captured at read time for error messages.
struct TReader::Fixup {
    TPersistent* instance = nullptr;
    TComponentRef<TComponent> guard;  // the component the instance lives in
    bool guarded = false;
    std::vector<TCollectionItem*> items;  // the collection items the instance lives in
    const TPropInfo* prop = nullptr;
    std::string name;
    bool method = false;
    std::string path;
};

TReader::TReader(TStream& stream) : stream_(stream) {}
TReader::~TReader() = default;

// ---- Values -----------------------------------------------------------------------------------------

void TReader::InvalidValue() { throw EReadError("Invalid property value"); }

uint8_t TReader::ReadByte() { return ReadU8(stream_); }

// Rejects a length larger than the bytes left before any buffer is sized from it, so a damaged
// length raises "Stream read error". Example: at position 90 of a 100-byte stream, 10 passes and
// 11 throws.
void TReader::CheckLength(uint64_t length) {
    const int64_t remaining = stream_.GetSize() - stream_.GetPosition();
    if (remaining < 0 || length > static_cast<uint64_t>(remaining)) throw EReadError("Stream read error");
}

TValueType TReader::ReadValue() { return static_cast<TValueType>(ReadByte()); }

// Peeks by reading the tag and seeking back one byte, leaving the stream where it was.
TValueType TReader::NextValue() {
    const TValueType v = ReadValue();
    stream_.Seek(-1, TSeekOrigin::soCurrent);
    return v;
}

// A vaNull tag ends every list: properties, children, collection items and list values.
bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::ReadListBegin() {
    if (ReadValue() != vaList) InvalidValue();
}

void TReader::ReadListEnd() {
    if (ReadValue() != vaNull) InvalidStream();
}

void TReader::ReadSignature() {
    char sig[4];
    if (stream_.Read(sig, 4) != 4 || std::memcmp(sig, kFilerSignature, 4) != 0) InvalidStream();
}

// A tag byte with its high nibble all ones is a prefix rather than a value. Its low nibble carries
// flags, and with ffChildPos an integer position follows. Otherwise nothing is consumed and both
// outputs stay zero.
void TReader::ReadPrefix(uint8_t& flags, int& childPos) {
    flags = 0;
    childPos = 0;
    if ((NextValue() & 0xF0) == 0xF0) {
        flags = ReadByte() & 0x0F;
        if (flags & ffChildPos) childPos = ReadInteger();
    }
}

// A short string is one length byte (0 to 255) then that many raw bytes, with no type tag. It is
// used for class, component and property names and for identifier payloads.
std::string TReader::ReadStr() {
    const uint8_t n = ReadByte();
    CheckLength(n);
    std::string s(n, '\0');
    stream_.ReadBuffer(s.data(), n);
    return s;
}

// Accepts the three integer widths, each sign-extended to int32; a vaInt64 tag is rejected here
// and handled by ReadInt64.
int32_t TReader::ReadInteger() {
    switch (ReadValue()) {
        case vaInt8:
            return ReadI8(stream_);
        case vaInt16:
            return ReadI16(stream_);
        case vaInt32:
            return ReadI32(stream_);
        default:
            InvalidValue();
    }
}

// Peeks so that any other tag is left in place for ReadInteger to consume and validate.
int64_t TReader::ReadInt64() {
    if (NextValue() == vaInt64) {
        ReadValue();
        return ReadI64(stream_);
    }
    return ReadInteger();
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
        case vaTrue:
            return true;
        case vaFalse:
            return false;
        default:
            InvalidValue();
    }
}

// Float branches consume their own tag after peeking. The integer fallbacks leave the tag for
// ReadInt64 or ReadInteger, so an unknown tag fails there with "Invalid property value".
double TReader::ReadFloat() {
    switch (NextValue()) {
        case vaExtended: {
            ReadValue();
            uint8_t b[10];
            stream_.ReadBuffer(b, 10);
            return ExtendedToDouble(b);
        }
        case vaSingle:
            ReadValue();
            return ReadF32(stream_);
        case vaDate:
            ReadValue();
            return ReadF64(stream_);
        case vaCurrency:
            ReadValue();
            // Currency is stored as an integer scaled by 10000: a stored 123450 reads as 12.345.
            return static_cast<double>(ReadI64(stream_)) / 10000.0;
        case vaInt64:
            return static_cast<double>(ReadInt64());
        default:
            return ReadInteger();
    }
}

// All four encodings come back as the same 8-bit string; wide and UTF-8 text pass through
// NarrowCodePoints, so characters above 255 become '?'.
std::string TReader::ReadString() {
    switch (ReadValue()) {
        case vaString:
            return ReadStr();
        case vaLString:
            return ReadLongBytes();
        case vaUTF8String:
            return NarrowCodePoints(DecodeUtf8(ReadLongBytes()));
        case vaWString: {
            const uint32_t n = ReadU32(stream_);
            // Wide strings are counted in 16-bit units, so the byte check is n * 2, computed in 64
            // bits so a count near 2^32 cannot wrap.
            CheckLength(uint64_t(n) * 2);
            std::vector<uint32_t> cps;
            cps.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t u = ReadU16(stream_);
                // A high surrogate with another unit after it is combined with that unit, and the
                // pair uses two of the n units. Example: D83D DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600, which then narrows to '?'.
                if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
                    const uint16_t lo = ReadU16(stream_);
                    ++i;
                    u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00u);
                }
                cps.push_back(u);
            }
            return NarrowCodePoints(cps);
        }
        default:
            InvalidValue();
    }
}

// A 32-bit length then raw bytes; it serves both long 8-bit strings and UTF-8 payloads, with the
// length checked before allocation.
std::string TReader::ReadLongBytes() {
    const uint32_t n = ReadU32(stream_);
    CheckLength(n);
    std::string s(n, '\0');
    stream_.ReadBuffer(s.data(), n);
    return s;
}

// The boolean and nil tags have no payload, so they are accepted as identifiers and returned as
// their literal spellings.
std::string TReader::ReadIdent() {
    switch (ReadValue()) {
        case vaIdent:
            return ReadStr();
        case vaFalse:
            return "False";
        case vaTrue:
            return "True";
        case vaNil:
            return "nil";
        default:
            InvalidValue();
    }
}

// Consumes one value of any type without interpreting it, for defined properties that have no
// reader. Lists and collections recurse under the depth guard, and fixed or counted payloads are
// skipped by seeking after CheckLength.
void TReader::SkipValue() {
    DepthGuard guard(depth_);
    auto skip = [this](uint64_t n) {
        CheckLength(n);
        stream_.Seek(static_cast<int64_t>(n), TSeekOrigin::soCurrent);
    };
    switch (ReadValue()) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            return;
        case vaList:
            while (!EndOfList()) SkipValue();
            ReadListEnd();
            return;
        case vaInt8:
            return skip(1);
        case vaInt16:
            return skip(2);
        case vaInt32:
        case vaSingle:
            return skip(4);
        case vaInt64:
        case vaCurrency:
        case vaDate:
            return skip(8);
        case vaExtended:
            return skip(10);
        case vaString:
        case vaIdent:
            return skip(ReadByte());
        case vaLString:
        case vaUTF8String:
        case vaBinary:
            return skip(ReadU32(stream_));
        case vaWString:
            return skip(uint64_t(ReadU32(stream_)) * 2);
        // A set payload is a run of short strings ended by an empty one.
        case vaSet:
            while (!ReadStr().empty()) {
            }
            return;
        case vaCollection:
            // Each item has an optional integer index, then a list of name/value pairs, matching
            // the layout ReadCollection reads.
            while (!EndOfList()) {
                const TValueType v = NextValue();
                if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
                ReadListBegin();
                while (!EndOfList()) {
                    ReadStr();
                    SkipValue();
                }
                ReadListEnd();
            }
            ReadListEnd();
            return;
        default:
            InvalidStream();
    }
}

// ---- Defined properties -----------------------------------------------------------------------------

void TReader::DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                             const std::function<void(TWriter&)>&, bool) {
    // Called back from DefineProperties during ReadProperty. Only the definition whose name
    // matches the pending propName_ reads the value, and clearing propName_ tells ReadProperty the
    // name was claimed; the writer callback is ignored.
    if (propName_.empty() || !SameText(name, propName_)) return;
    propName_.clear();
    if (readData)
        readData(*this);
    else
        SkipValue();
}

// The payload is copied into a memory stream rewound to 0, so the callback sees only its own
// bytes. The payload is consumed from the outer stream even when there is no callback.
void TReader::DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& readData,
                                   const std::function<void(TStream&)>&, bool) {
    if (propName_.empty() || !SameText(name, propName_)) return;
    propName_.clear();
    if (ReadValue() != vaBinary) InvalidValue();
    const uint32_t n = ReadU32(stream_);
    CheckLength(n);
    TMemoryStream m;
    m.SetSize(n);
    stream_.ReadBuffer(m.Memory(), n);
    m.SetPosition(0);
    if (readData) readData(m);
}

// ---- Objects ----------------------------------------------------------------------------------------

TPersistent* TReader::ReadRootObject(TPersistent* root) {
    // When no root is supplied, the class named in the stream is created with no owner through the
    // registry. A result that is not persistent is deleted and rejected.
    ReadSignature();
    uint8_t flags;
    int childPos;
    ReadPrefix(flags, childPos);
    const std::string className = ReadStr();

    TPersistent* result = root;
    bool createdRoot = false;
    if (!result) {
        const TClass* cls = FindClass(className);
        if (!cls->Create) throw EReadError(Format("Class %s cannot be created", className));
        TObject* obj = cls->Create(nullptr);
        result = dynamic_cast<TPersistent*>(obj);
        if (!result) {
            delete obj;
            throw EReadError(Format("Class %s is not persistent", className));
        }
        createdRoot = true;
    }
    auto* comp = dynamic_cast<TComponent*>(result);
    // Collects each component read, so Loaded runs on each one only after ReadData has read the
    // whole tree and applied its fixups.
    std::vector<TComponentRef<TComponent>> localLoaded;
    try {
        const std::string name = ReadStr();
        if (comp) {
            // The stream's name is applied only to a freshly created root or an unnamed one; a
            // named root passed by the caller keeps its name.
            if (createdRoot || comp->Name().empty()) comp->SetName(name);
            root_ = lookupRoot_ = comp;
            owner_ = comp;
            loaded_ = gGlobalLoaded ? gGlobalLoaded : &localLoaded;
            if (std::none_of(loaded_->begin(), loaded_->end(), [&](auto& r) { return r.Get() == comp; }))
                loaded_->emplace_back(comp);
            comp->SetStateFlag(csLoading, true);
            comp->SetStateFlag(csReading, true);
            currentComponent_ = comp;
        } else {
            root_ = lookupRoot_ = nullptr;
        }
        ReadData(result);
        if (comp) {
            comp->SetStateFlag(csReading, false);
            // Inside ReadComponentChain this is skipped, and Loaded runs there after the last
            // stream.
            if (!gGlobalLoaded)
                for (auto& r : localLoaded)
                    if (TComponent* c = r.Get()) c->Loaded();
        }
    } catch (...) {
        // Components created by this read are deleted newest first, and entries whose reference no
        // longer resolves are skipped.
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            if (TComponent* c = it->Get()) delete c;
        created_.clear();
        if (createdRoot) {
            // A root created here is deleted; a caller's root is kept, with its reading and
            // loading flags reset.
            delete result;
        } else if (comp) {
            comp->SetStateFlag(csReading, false);
            comp->SetStateFlag(csLoading, false);
        }
        throw;
    }
    created_.clear();
    // Retries parked cross-root references, which may now resolve because this root has just been
    // read.
    GlobalFixupReferences();
    return result;
}

// Reads one component stream into an existing root. It installs its own fixup list, so ReadData
// only queues references, resolves them all once the component is read, and then calls Loaded on
// each component read.
TComponent* TReader::ReadChildComponent(TComponent* root, TComponent* owner, TComponent* parent) {
    ReadSignature();
    root_ = lookupRoot_ = root;
    // owner defaults to root when null.
    owner_ = owner ? owner : root;
    parent_ = parent;
    currentComponent_ = root;
    std::vector<TComponentRef<TComponent>> loaded;
    loaded_ = &loaded;
    std::vector<Fixup> fixups;
    fixups_ = &fixups;
    TComponent* result = nullptr;
    try {
        result = ReadComponent();
        DoFixupReferences();
        fixups_ = nullptr;
        for (auto& r : loaded)
            if (TComponent* c = r.Get()) c->Loaded();
    } catch (...) {
        fixups_ = nullptr;
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            if (TComponent* c = it->Get()) delete c;
        created_.clear();
        throw;
    }
    created_.clear();
    GlobalFixupReferences();
    return result;
}

TComponent* TReader::ReadRootComponent(TComponent* root) {
    TPersistent* p = ReadRootObject(root);
    auto* c = dynamic_cast<TComponent*>(p);
    // A non-component result is deleted before throwing, so the caller gets no object back.
    if (!c) {
        const std::string name = p->ClassName();
        delete p;
        throw EReadError(Format("Class %s is not a component class", name));
    }
    return c;
}

// The outermost call owns the fixup list and resolves it after its whole subtree is read, while
// nested calls, which find fixups_ already set, only add to it. TScopeExit resets fixups_ even
// when reading throws.
void TReader::ReadData(TPersistent* instance) {
    if (fixups_) {
        ReadDataInner(instance);
        return;
    }
    std::vector<Fixup> fixups;
    fixups_ = &fixups;
    TScopeExit restore([&] { fixups_ = nullptr; });
    ReadDataInner(instance);
    DoFixupReferences();
}

// The layout is a property list ended by vaNull, then a child list ended by vaNull. A
// non-component must still end with the second vaNull. Children get the owner and parent the
// component nominates, with the root as fallback owner, and the old owner and parent are restored
// on exit.
void TReader::ReadDataInner(TPersistent* instance) {
    DepthGuard guard(depth_);
    while (!EndOfList()) ReadProperty(instance);
    ReadListEnd();
    auto* comp = dynamic_cast<TComponent*>(instance);
    if (!comp) {
        ReadListEnd();
        return;
    }
    TComponent* oldOwner = owner_;
    TComponent* oldParent = parent_;
    owner_ = comp->GetChildOwner();
    if (!owner_) owner_ = root_;
    parent_ = comp->GetChildParent();
    TScopeExit restore([&] {
        owner_ = oldOwner;
        parent_ = oldParent;
    });
    while (!EndOfList()) ReadComponent();
    ReadListEnd();
}

// With ffInherited the component must already exist under owner_ and is found by name. Otherwise
// it is created owned by owner_, recorded in created_ for rollback, and named. It is added to
// loaded_ only once, even when several streams touch it.
TComponent* TReader::ReadComponent() {
    uint8_t flags;
    int childPos;
    ReadPrefix(flags, childPos);
    const std::string className = ReadStr();
    const std::string name = ReadStr();
    // Without an owner there is nowhere to find or create the component, so the stream is treated
    // as invalid.
    if (!owner_) InvalidStream();
    TComponent* result = nullptr;
    if (flags & ffInherited) {
        result = owner_->FindComponent(name);
        if (!result) throw EReadError(Format("Ancestor for '%s' not found", name));
    } else {
        const TClass* cls = FindClass(className);
        // The IsComponent check is what makes the static_cast below valid.
        if (!cls->IsComponent() || !cls->Create) throw EReadError(Format("Class %s cannot be created", className));
        result = static_cast<TComponent*>(cls->Create(owner_));
        created_.emplace_back(result);
        result->SetStateFlag(csLoading, true);
        result->SetName(name);
    }
    result->SetStateFlag(csLoading, true);
    result->SetStateFlag(csReading, true);
    if (loaded_ && std::none_of(loaded_->begin(), loaded_->end(), [&](auto& r) { return r.Get() == result; }))
        loaded_->emplace_back(result);
    if (parent_) result->SetParentComponent(parent_);
    // currentComponent_ tells ReadPropValue which component owns any reference read now; it is
    // restored after the child, even on throw.
    TComponent* outer = currentComponent_;
    currentComponent_ = result;
    {
        TScopeExit restore([&] { currentComponent_ = outer; });
        ReadData(result);
    }
    result->SetStateFlag(csReading, false);
    // The child is moved to its recorded position only after it is fully read; without a parent
    // the position is ignored.
    if ((flags & ffChildPos) && parent_) parent_->SetChildOrder(result, childPos);
    return result;
}

// A dotted name such as "Font.Size" walks through class, strings or collection properties to the
// final object. The last part is read as a published property if one exists, else offered to
// DefineProperties via propName_. Errors are wrapped once as "Error reading X.Name: ..."; the
// StartsText check stops nested reads wrapping twice, and class-not-found errors pass through.
void TReader::ReadProperty(TPersistent* instance) {
    const std::string full = ReadStr();
    try {
        TPersistent* obj = instance;
        std::string_view rest = full;
        for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
            const std::string_view part = rest.substr(0, dot);
            const TPropInfo* prop = obj->ClassType()->FindProperty(part);
            if (!prop) throw EReadError(Format("Property %s does not exist", std::string(part)));
            if (prop->Kind != TPropKind::Class && prop->Kind != TPropKind::Strings && prop->Kind != TPropKind::Collection)
                throw EReadError("Invalid property path");
            auto* sub = dynamic_cast<TPersistent*>(prop->GetObj(obj));
            if (!sub) throw EReadError("Invalid property path");
            obj = sub;
        }
        if (const TPropInfo* prop = obj->ClassType()->FindProperty(rest)) {
            ReadPropValue(obj, prop);
            return;
        }
        // propName_ still being non-empty afterwards means no DefineProperty call claimed the
        // name.
        propName_ = std::string(rest);
        obj->DefineProperties(*this);
        if (!propName_.empty()) {
            propName_.clear();
            throw EReadError(Format("Property %s does not exist", std::string(rest)));
        }
    } catch (const EReadError& e) {
        if (StartsText("Error reading ", e.Message)) throw;
        throw EReadError(Format("Error reading %s.%s: %s", InstancePath(instance), full, e.Message));
    } catch (const EClassNotFound&) {
        throw;
    } catch (const Exception& e) {
        throw EReadError(Format("Error reading %s.%s: %s", InstancePath(instance), full, e.Message));
    }
}

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo* prop) {
    switch (prop->Kind) {
        case TPropKind::Integer:
            // An integer property with an IdentToInt mapping also accepts a symbolic name, which
            // the mapping must recognise.
            if (prop->IdentToInt && NextValue() == vaIdent) {
                const auto v = prop->IdentToInt(ReadIdent());
                if (!v) InvalidValue();
                prop->SetOrd(instance, *v);
                return;
            }
            prop->SetOrd(instance, ReadInteger());
            return;
        case TPropKind::Int64:
            prop->SetOrd(instance, ReadInt64());
            return;
        case TPropKind::Boolean:
            prop->SetOrd(instance, ReadBoolean() ? 1 : 0);
            return;
        case TPropKind::Enumeration: {
            if (ReadValue() != vaIdent) InvalidValue();
            // The enum name follows the vaIdent tag as a short string; a negative GetEnumValue
            // result marks an unknown name.
            const int v = GetEnumValue(prop->TypeInfo, ReadStr());
            if (v < 0) InvalidValue();
            prop->SetOrd(instance, v);
            return;
        }
        // Each element sets the bit at its ordinal, so only ordinals 0 to 31 fit. Example:
        // ordinals 0 and 3 give 0b1001 = 9.
        case TPropKind::Set: {
            if (ReadValue() != vaSet) InvalidValue();
            uint32_t bits = 0;
            for (std::string s = ReadStr(); !s.empty(); s = ReadStr()) {
                const int v = GetEnumValue(prop->TypeInfo->CompType, s);
                if (v < 0 || v > 31) InvalidValue();
                bits |= 1u << v;
            }
            prop->SetOrd(instance, bits);
            return;
        }
        case TPropKind::Single:
        case TPropKind::Double:
        case TPropKind::Extended:
        case TPropKind::Currency:
        case TPropKind::Date:
            prop->SetFloat(instance, ReadFloat());
            return;
        case TPropKind::String:
            prop->SetStr(instance, ReadString());
            return;
        case TPropKind::Method:
        case TPropKind::Reference: {
            // nil is assigned at once; a name is only recorded, because its target may appear
            // later in the stream.
            const bool method = prop->Kind == TPropKind::Method;
            if (NextValue() == vaNil) {
                ReadValue();
                if (method)
                    prop->SetMethod(instance, TMethodValue{});
                else
                    prop->SetObj(instance, nullptr);
                return;
            }
            Fixup f;
            f.instance = instance;
            f.prop = prop;
            f.name = ReadIdent();
            f.method = method;
            f.path = InstancePath(instance);
            // A guard is taken only while a component is being read; fixups without one are always
            // applied.
            if (currentComponent_) {
                f.guard = currentComponent_;
                f.guarded = true;
            }
            // Snapshot of the enclosing collection items, used by ReadCollection to drop this
            // fixup if they are cleared.
            f.items = currentItems_;
            fixups_->push_back(std::move(f));
            return;
        }
        case TPropKind::Collection: {
            if (ReadValue() != vaCollection) InvalidValue();
            auto* coll = dynamic_cast<TCollection*>(prop->GetObj(instance));
            if (!coll) InvalidValue();
            ReadCollection(coll);
            return;
        }
        // Class and strings properties accept only nil as a direct value; their contents are
        // reached through dotted property names.
        case TPropKind::Class:
        case TPropKind::Strings:
            if (NextValue() == vaNil) {
                ReadValue();
                return;
            }
            InvalidValue();
    }
}

// An empty item list leaves the collection as it is, while a non-empty one replaces every item.
// Updates are batched and ended even on exceptions. Each item's optional index is read and
// ignored, and items are appended in stream order.
void TReader::ReadCollection(TCollection* collection) {
    DepthGuard guard(depth_);
    collection->BeginUpdate();
    TScopeExit endUpdate([&] { collection->EndUpdate(); });
    if (!EndOfList()) {
        // Items about to go: forget the references read into them.
        auto dies = [&](const Fixup& f) {
            // Any enclosing item in this collection condemns the fixup, including one read into a
            // nested collection inside such an item.
            return std::any_of(f.items.begin(), f.items.end(), [&](TCollectionItem* i) { return i->Collection() == collection; });
        };
        // Fixups are pruned before Clear, so no queued fixup keeps pointing into an item that
        // Clear is about to remove.
        fixups_->erase(std::remove_if(fixups_->begin(), fixups_->end(), dies), fixups_->end());
        collection->Clear();
    }
    while (!EndOfList()) {
        const TValueType v = NextValue();
        if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
        ReadListBegin();
        TCollectionItem* item = collection->Add();
        currentItems_.push_back(item);
        {
            TScopeExit popItem([&] { currentItems_.pop_back(); });
            while (!EndOfList()) ReadProperty(item);
        }
        ReadListEnd();
    }
    ReadListEnd();
}

// Applies queued fixups in read order: methods by name on lookupRoot_, components through
// ResolveReference. A missing dotted name whose holder still exists is parked globally; any other
// miss throws. Setter exceptions are rewrapped with the path recorded at read time.
void TReader::DoFixupReferences() {
    for (Fixup& f : *fixups_) {
        // The holder was destroyed after the fixup was queued, so it is skipped rather than
        // touched.
        if (f.guarded && !f.guard.Get()) continue;
        if (f.method) {
            TMethodValue m = FindMethodValue(lookupRoot_, f.name);
            if (!m.Assigned())
                throw EReadError(Format("Error reading %s.%s: Method %s does not exist", f.path, f.prop->Name, f.name));
            try {
                SetMethodProp(f.instance, f.prop, m);
            } catch (const Exception& e) {
                throw EReadError(Format("Error reading %s.%s: %s", f.path, f.prop->Name, e.Message));
            }
            continue;
        }
        TComponent* c = ResolveReference(f.name, lookupRoot_);
        if (!c) {
            // "Form2.Button1" may name a root that is not there yet: it is fixed up when it is read.
            if (f.name.find('.') != std::string::npos && f.guard.Get()) {
                GlobalFixups().push_back(GlobalFixup{f.guard, f.prop, f.name});
                continue;
            }
            throw EReadError(Format("Error reading %s.%s: Component %s not found", f.path, f.prop->Name, f.name));
        }
        try {
            f.prop->SetObj(f.instance, c);
        } catch (const Exception& e) {
            throw EReadError(Format("Error reading %s.%s: %s", f.path, f.prop->Name, e.Message));
        }
    }
}

// Entries whose holder exists but whose target is still missing are kept for a later call, and all
// others are removed. An entry is assigned first when the target inherits from the property's
// class, or from TComponent if the property names none. i advances only on keep, because erase
// shifts the next entry into slot i.
void GlobalFixupReferences() {
    auto& list = GlobalFixups();
    for (size_t i = 0; i < list.size();) {
        GlobalFixup& f = list[i];
        TComponent* instance = f.instance.Get();
        TComponent* target = instance ? ResolveReference(f.name, nullptr) : nullptr;
        if (instance && !target) {
            ++i;
            continue;
        }
        if (instance && target && target->InheritsFrom(f.prop->PropClass() ? f.prop->PropClass() : TComponent::StaticClass()))
            f.prop->SetObj(instance, target);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Wraps the bytes in a stream and reads one root object; with root null the stream's class is
// created.
TPersistent* BinaryToComponent(std::string_view binary, TPersistent* root) {
    TBytesStream s(binary.data(), binary.size());
    TReader r(s);
    return r.ReadRootObject(root);
}

// Reads several streams into the same root in order, sharing one loaded list through
// gGlobalLoaded, so Loaded runs once per component after the last stream. The previous
// gGlobalLoaded is restored on both paths, so chains can nest. On failure, components read so far
// have their reading and loading flags cleared and Loaded is not called.
void ReadComponentChain(TComponent* root, const std::vector<TStream*>& streams) {
    std::vector<TComponentRef<TComponent>> loaded;
    auto* saved = gGlobalLoaded;
    gGlobalLoaded = &loaded;
    try {
        for (TStream* s : streams) {
            TReader r(*s);
            r.ReadRootComponent(root);
        }
    } catch (...) {
        gGlobalLoaded = saved;
        for (auto& r : loaded)
            if (TComponent* c = r.Get()) {
                c->SetStateFlag(csReading, false);
                c->SetStateFlag(csLoading, false);
            }
        throw;
    }
    gGlobalLoaded = saved;
    for (auto& r : loaded)
        if (TComponent* c = r.Get()) c->Loaded();
}

}  // namespace qva
