/*
 * Moves persistent objects to and from object text, binary strings and files. Reading converts
 * every text block to binary before any object is made, then reads one root object per block into
 * a TList. On failure it frees only the objects that call added. Writing does the reverse: each
 * object goes to one binary buffer, and the buffer is converted block by block to text.
 */
#include "runtime/object_io.h"

#include "core/binary_io.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/object_text.h"
#include "core/published.h"
#include "core/reader.h"
#include "core/writer.h"
#include "runtime/type_utils.h"

namespace qva {

namespace {

// Frees what a failed read made, sparing the caller's root.
void FreeReadObjects(TList& list, int from, const TPersistent* root) {
    // Entries are removed from the end down to from. An object is freed only when it is not the
    // root and no remaining entry still holds it, so an object listed twice, or also listed before
    // from, is not freed twice.
    for (int i = list.Count() - 1; i >= from; --i) {
        TObject* o = list[i];
        list.Delete(i);
        if (o != root && list.IndexOf(o) < 0) delete o;
    }
}

}  // namespace

void StreamReadConfigEx(TStream& stream, TList* list, TPersistent* root) {
    // Without a list nothing is read, and the stream position is unchanged.
    if (!list) return;
    RegisterRuntimeClasses();
    // Every block is converted before any object is made, so a bad block makes nothing. The text is
    // read once and converted block after block in place, so the time grows with the text's length
    // whatever the number of blocks. A text without any block (empty, only blanks or zero bytes, as
    // a damaged or zeroed file reads) fails like a malformed one rather than reading as nothing.
    const int64_t start = stream.GetPosition();
    const std::string text = stream.ReadToEnd();
    std::string binary;
    binary.reserve(text.size());
    size_t pos = 0;
    int count = 0;
    do {
        try {
            pos = ObjectTextToBinary(text, pos, binary);
        } catch (const EParserError& e) {
            // count is the number of blocks converted before the bad one, and the position is the
            // stream offset of the fault.
            throw EReadError(Format("StreamReadConfigEx.ObjectTextToBinary: OK Object Num = %d, StreamPosition=%d: %s",
                                    count, start + int64_t(e.Offset()), e.Message));
        }
        ++count;
    } while (!OnlyWhiteSpaceFrom(text, pos));
    TBytesStream buffer(binary.data(), binary.size());

    buffer.SetPosition(0);
    const int first = list->Count();
    try {
        while (buffer.GetPosition() < buffer.GetSize()) {
            // Each block gets a fresh reader, and reading stops when the buffer is exhausted.
            TReader reader(buffer);
            list->Add(reader.ReadRootObject(root));
        }
    } catch (...) {
        // Objects already in the list before this call stay untouched.
        FreeReadObjects(*list, first, root);
        throw;
    }
}

TPersistent* ReadObject(TStream& stream, TPersistent* root) {
    TList list;
    StreamReadConfigEx(stream, &list, root);
    // Any count other than one frees everything read, except root, before failing.
    if (list.Count() != 1) {
        FreeReadObjects(list, 0, root);
        throw Exception("VMConfig.ReadObject: L.count<>1");
    }
    return static_cast<TPersistent*>(list[0]);
}

TPersistent* StringToObject(std::string_view text, TPersistent* root) {
    // An empty text reads nothing and hands back root itself.
    if (text.empty()) return root;
    TStringStream s{std::string(text)};
    return ReadObject(s, root);
}

TPersistent* PCharToObject(const char* text) {
    TList list;
    // A null pointer reads as an empty text.
    TStringStream s{std::string(text ? text : "")};
    // No component at all is the same fault as several.
    if (OnlyWhiteSpaceFrom(s.DataString(), 0)) throw Exception("PCharToObject: Not single component");
    StreamReadConfigEx(s, &list);
    if (list.Count() != 1) {
        FreeReadObjects(list, 0, nullptr);
        throw Exception("PCharToObject: Not single component");
    }
    return static_cast<TPersistent*>(list[0]);
}

void StreamWriteConfig(TStream& stream, const TList& list) {
    TMemoryStream buffer;
    for (TObject* o : list)
        if (auto* p = dynamic_cast<TPersistent*>(o)) TWriter(buffer).WriteRootObject(p);
    buffer.SetPosition(0);
    while (buffer.GetPosition() < buffer.GetSize()) ObjectBinaryToText(buffer, stream);
}

void WriteObject(TStream& stream, TPersistent* object) {
    TList list;
    list.Add(object);
    StreamWriteConfig(stream, list);
}

std::string ObjectToString(TPersistent* object) {
    // A null object gives an empty string.
    if (!object) return {};
    TStringStream s;
    WriteObject(s, object);
    return s.DataString();
}

TPersistent* CloneObject(TPersistent* object) { return StringToObject(ObjectToString(object)); }

std::string ObjectToBinaryString(TPersistent* object) { return object ? ComponentToBinary(object) : std::string(); }

TPersistent* BinaryStringToObject(std::string_view binary, TPersistent* root) {
    if (binary.empty()) return root;
    RegisterRuntimeClasses();
    return BinaryToComponent(binary, root);
}

void WriteComponentWithRoot(TComponent* root, TComponent* component, TStream& stream) {
    TWriter w(stream);
    w.SetRoot(root);
    w.WriteSignature();
    w.WriteComponent(component);
}

TComponent* ReadComponentWithRoot(TComponent* root, TComponent* owner, TComponent* parent, TStream& stream) {
    RegisterRuntimeClasses();
    TReader r(stream);
    return r.ReadChildComponent(root, owner, parent);
}

std::string FileToString(std::string_view fileName) {
    try {
        TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
        return f.ReadToEnd();
    } catch (const Exception&) {
        throw Exception(Format("FileToString: Cannot read string from file \"%s\"", fileName));
    }
}

void StringToFile(std::string_view text, std::string_view fileName) {
    try {
        TFileStream f(fileName, fmCreate);
        f.WriteBuffer(text);
    } catch (const Exception&) {
        throw Exception(Format("StringToFile: Cannot write string to file \"%s\"", fileName));
    }
}

void AssignEvents(TPersistent* source, TPersistent* dest) {
    // The classes must be identical; a subclass is refused like a null pointer.
    if (!source || !dest || source->ClassType() != dest->ClassType()) throw Exception("LowUtils.AssignEvents");
    // Every method-typed property, meaning each event handler, is copied from source to dest.
    for (const TPropInfo* p : GetPropList(source, TTypeKinds{tkMethod})) p->SetMethod(dest, p->GetMethod(source));
}

void WriteLongString(TStream& stream, std::string_view s) {
    // A 32-bit length comes first and then the raw bytes, the layout ReadLongString expects.
    WriteI32(stream, static_cast<int32_t>(s.size()));
    stream.WriteBuffer(s);
}

namespace {
std::string ReadBytes(TStream& stream, int64_t n) {
    // The length is checked against the bytes remaining before any allocation. Example: with 10
    // bytes left, a length of 20 fails with "Stream read error".
    if (n < 0 || n > stream.GetSize() - stream.GetPosition()) throw EReadError("Stream read error");
    std::string s(static_cast<size_t>(n), '\0');
    stream.ReadBuffer(s.data(), n);
    return s;
}
}  // namespace

std::string ReadLongString(TStream& stream) { return ReadBytes(stream, ReadI32(stream)); }

// A one-byte length limits short strings to 0 to 255 bytes.
std::string ReadShortString(TStream& stream) { return ReadBytes(stream, ReadU8(stream)); }

void WriteInteger(TStream& stream, int32_t value) { WriteI32(stream, value); }

int32_t ReadInteger(TStream& stream) { return ReadI32(stream); }

void FreeListObjects(TList& list) {
    // Every entry is deleted before the list is emptied.
    for (TObject* o : list) delete o;
    list.Clear();
}

}  // namespace qva
