// Object text and the binary component stream as the runtime uses them: reading configuration
// files into objects (created by class name through the class registry) and writing objects back.
// Object text is read and written with the point as decimal separator. A malformed text fails the
// whole read: no object of the read is left over.
//
// Objects returned are the caller's to free, except a root passed in (which is filled, not made).
#pragma once

#include "core/component.h"
#include "core/list.h"
#include "core/stream.h"

#include <string>
#include <string_view>

namespace qva {

// Converts every object block from the stream's position to its end to binary, then reads each one
// (into `root` when given, else as a new object) and appends it to `list`. No list: nothing happens.
// A block that does not convert fails with "StreamReadConfigEx.ObjectTextToBinary: OK Object Num =
// %d, StreamPosition=%d: " and the parser's cause, the position being the byte of the stream where
// the fault was noticed. A text without any block (empty or blanks only) fails so too.
void StreamReadConfigEx(TStream& stream, TList* list, TPersistent* root = nullptr);
// Exactly one object, else "VMConfig.ReadObject: L.count<>1".
TPersistent* ReadObject(TStream& stream, TPersistent* root = nullptr);
// An empty string gives the root unchanged (or null).
TPersistent* StringToObject(std::string_view text, TPersistent* root = nullptr);
// Exactly one object, else "PCharToObject: Not single component".
TPersistent* PCharToObject(const char* text);
// Writes each object of the list that is present as one object block, in list order.
void StreamWriteConfig(TStream& stream, const TList& list);
void WriteObject(TStream& stream, TPersistent* object);
// The object text of the object; empty for none.
std::string ObjectToString(TPersistent* object);
// A new object read from the object's text.
TPersistent* CloneObject(TPersistent* object);
template <class T>
T* CloneAs(T* object) {
    return static_cast<T*>(CloneObject(object));
}

// The same through the binary component stream, held in a string.
std::string ObjectToBinaryString(TPersistent* object);
TPersistent* BinaryStringToObject(std::string_view binary, TPersistent* root = nullptr);

// One component in binary form relative to a root: references are named within the root.
void WriteComponentWithRoot(TComponent* root, TComponent* component, TStream& stream);
// Reads one component written so: created under `owner` and handed to `parent`; references are
// fixed up within `root` after the read.
TComponent* ReadComponentWithRoot(TComponent* root, TComponent* owner, TComponent* parent, TStream& stream);

// The whole file as bytes; "FileToString: Cannot read string from file \"%s\"" on any failure.
std::string FileToString(std::string_view fileName);
// Creates or empties the file and writes the bytes; "StringToFile: Cannot write string to file
// \"%s\"" on any failure.
void StringToFile(std::string_view text, std::string_view fileName);

// Copies every event property from source to dest; both must be present and of the same class,
// else "LowUtils.AssignEvents".
void AssignEvents(TPersistent* source, TPersistent* dest);

// Byte-level records, little-endian: a 32-bit signed length and the bytes; a length byte and the
// bytes; a 32-bit signed integer. A length beyond the stream's end raises EReadError.
void WriteLongString(TStream& stream, std::string_view s);
std::string ReadLongString(TStream& stream);
std::string ReadShortString(TStream& stream);
void WriteInteger(TStream& stream, int32_t value);
int32_t ReadInteger(TStream& stream);

// Frees every object of the list, then empties it.
void FreeListObjects(TList& list);

}  // namespace qva
