/*
 * Serialises persistent objects into the binary component stream: a signature, then nested records
 * of tagged values. WriteRootComponent or WriteRootObject sets the root that references are named
 * against and starts the record. WriteComponent writes the class name, the name, the properties
 * and the children, closing each list with a vaNull. WriteProperties walks the published
 * properties, skipping unstored ones, and then lets the object add its own through
 * DefineProperties, which calls back into DefineProperty or DefineBinaryProperty. propPath_ is
 * shared state that prefixes nested property names; it is saved and restored around each
 * sub-object and collection.
 */
#include "core/writer.h"

#include "core/binary_io.h"
#include "core/extended_float.h"
#include "core/format.h"
#include "core/published.h"
#include "core/reader.h"
#include "core/scope_guard.h"
#include "core/strings.h"

#include <cmath>

namespace qva {

// The four bytes of kFilerSignature start every stream, before the root record.
void TWriter::WriteSignature() { stream_.WriteBuffer(kFilerSignature, 4); }

void TWriter::WriteValue(TValueType v) { WriteU8(stream_, v); }

void TWriter::WriteStr(std::string_view s) {
    // Names carry a one-byte length, so more than 255 bytes cannot be written; the message quotes
    // only the first 40 bytes.
    if (s.size() > 255) throw EWriteError(Format("Name too long to be written: %s", std::string(s.substr(0, 40))));
    WriteU8(stream_, static_cast<uint8_t>(s.size()));
    stream_.WriteBuffer(s);
}

void TWriter::WriteInteger(int64_t v) {
    // Picks the smallest tag that holds the value: 100 goes as vaInt8 plus one byte, 200 as
    // vaInt16, 70000 as vaInt32, and 2^32 as vaInt64.
    if (v >= -128 && v <= 127) {
        WriteValue(vaInt8);
        WriteI8(stream_, static_cast<int8_t>(v));
    } else if (v >= -32768 && v <= 32767) {
        WriteValue(vaInt16);
        WriteI16(stream_, static_cast<int16_t>(v));
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        WriteValue(vaInt32);
        WriteI32(stream_, static_cast<int32_t>(v));
    } else {
        WriteValue(vaInt64);
        WriteI64(stream_, v);
    }
}

void TWriter::WriteBoolean(bool v) { WriteValue(v ? vaTrue : vaFalse); }

void TWriter::WriteString(std::string_view s) {
    // Exactly 255 bytes still fits the one-byte length of vaString; 256 bytes switch to vaLString
    // with a 32-bit length.
    if (s.size() <= 255) {
        WriteValue(vaString);
        WriteU8(stream_, static_cast<uint8_t>(s.size()));
    } else {
        WriteValue(vaLString);
        WriteU32(stream_, static_cast<uint32_t>(s.size()));
    }
    stream_.WriteBuffer(s);
}

void TWriter::WriteIdent(std::string_view s) {
    // The three identifiers matched by SameText get tags of their own and no text. Any other
    // identifier goes as vaIdent plus a name, so it is limited to 255 bytes.
    if (SameText(s, "False"))
        WriteValue(vaFalse);
    else if (SameText(s, "True"))
        WriteValue(vaTrue);
    else if (SameText(s, "nil"))
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(s);
    }
}

void TWriter::WriteFloat(double v) {
    WriteValue(vaExtended);
    // The double is converted to the 10-byte extended layout and written raw after the tag.
    const TExtendedBytes b = DoubleToExtended(v);
    stream_.WriteBuffer(b.data(), 10);
}

void TWriter::WriteSingle(float v) {
    WriteValue(vaSingle);
    WriteF32(stream_, v);
}

void TWriter::WriteCurrency(double v) {
    WriteValue(vaCurrency);
    // Currency is written as a scaled 64-bit integer: 1.23456 becomes llround(12345.6) = 12346.
    WriteI64(stream_, std::llround(v * 10000.0));
}

void TWriter::WriteDate(double v) {
    WriteValue(vaDate);
    WriteF64(stream_, v);
}

void TWriter::WriteBinary(std::string_view bytes) {
    WriteValue(vaBinary);
    WriteU32(stream_, static_cast<uint32_t>(bytes.size()));
    stream_.WriteBuffer(bytes);
}

void TWriter::WritePrefix(uint8_t flags, int childPos) {
    // Flags of 0 write nothing, so a plain record starts directly with its class name. Otherwise
    // the flags go in the low bits of one byte with 0xF0 above them, followed by the child
    // position when ffChildPos is set.
    if (flags == 0) return;
    WriteU8(stream_, static_cast<uint8_t>(0xF0 | flags));
    if (flags & ffChildPos) WriteInteger(childPos);
}

// Nested properties carry their full dotted path: a propPath_ of "Font." plus "Name" gives
// "Font.Name".
void TWriter::WritePropName(std::string_view name) { WriteStr(propPath_ + std::string(name)); }

// A collection value is vaCollection, then, for each item, a vaList holding the item's properties
// and a vaNull, then a closing vaNull. A null collection writes an empty collection.
void TWriter::WriteCollection(TCollection* collection) {
    WriteValue(vaCollection);
    if (collection) {
        const std::string savedPath = propPath_;
        // Item properties are named from the item itself, so the outer path is cleared here and
        // restored after the items.
        propPath_.clear();
        for (int i = 0; i < collection->Count(); ++i) {
            WriteListBegin();
            WriteProperties(collection->Items(i));
            WriteListEnd();
        }
        propPath_ = savedPath;
    }
    WriteListEnd();
}

// Tried in order: a component owned by the lookup root is named plainly; the root itself is
// "Owner"; a named component with a named owner is "OwnerName.Name"; any other named one is
// "Name.Owner". An unnamed one gets an empty name, and its reference is then not written. With a
// null lookup root, only the last two named forms can occur.
std::string TWriter::ReferenceName(TComponent* c) const {
    if (c->Owner() && c->Owner() == lookupRoot_) return c->Name();
    if (c == lookupRoot_) return "Owner";
    if (c->Owner() && !c->Owner()->Name().empty() && !c->Name().empty()) return c->Owner()->Name() + "." + c->Name();
    if (!c->Name().empty()) return c->Name() + ".Owner";
    return {};
}

void TWriter::WriteProperty(TPersistent* instance, const TPropInfo* prop) {
    switch (prop->Kind) {
        case TPropKind::Integer:
        case TPropKind::Int64:
            // Skipped when IsDefault holds, before the name is written; an integer without a
            // declared default is always written.
            if (prop->IsDefault(instance)) return;
            WritePropName(prop->Name);
            // IntToIdent may turn the number into an identifier; when it returns none, the plain
            // integer is written instead.
            if (prop->IntToIdent) {
                if (auto ident = prop->IntToIdent(prop->GetOrd(instance))) {
                    WriteIdent(*ident);
                    return;
                }
            }
            WriteInteger(prop->GetOrd(instance));
            return;
        case TPropKind::Boolean:
            if (prop->IsDefault(instance)) return;
            WritePropName(prop->Name);
            WriteBoolean(prop->GetOrd(instance) != 0);
            return;
        case TPropKind::Enumeration: {
            if (prop->IsDefault(instance)) return;
            const int64_t v = prop->GetOrd(instance);
            const std::string name = GetEnumName(prop->TypeInfo, static_cast<int>(v));
            // The range check comes before WritePropName, so an out-of-range value throws without
            // leaving a property name in the stream.
            if (name.empty())
                throw EWriteError(Format("%s.%s: value %d is out of range", instance->ClassName(), prop->Name, v));
            WritePropName(prop->Name);
            WriteValue(vaIdent);
            WriteStr(name);
            return;
        }
        case TPropKind::Set: {
            if (prop->IsDefault(instance)) return;
            // Only the low 32 bits are examined, one per element value. Bits without an element
            // name are skipped, and an empty name ends the set.
            const uint32_t bits = static_cast<uint32_t>(prop->GetOrd(instance));
            WritePropName(prop->Name);
            WriteValue(vaSet);
            for (int i = 0; i < 32; ++i)
                if (bits & (1u << i)) {
                    const std::string name = GetEnumName(prop->TypeInfo->CompType, i);
                    if (!name.empty()) WriteStr(name);
                }
            WriteStr("");
            return;
        }
        case TPropKind::Single:
        case TPropKind::Double:
        case TPropKind::Extended:
        case TPropKind::Currency:
        case TPropKind::Date: {
            if (prop->IsDefault(instance)) return;
            const double v = prop->GetFloat(instance);
            WritePropName(prop->Name);
            // Single, Currency and Date have tags of their own; Double and Extended both go as
            // 10-byte extended.
            if (prop->Kind == TPropKind::Single)
                WriteSingle(static_cast<float>(v));
            else if (prop->Kind == TPropKind::Currency)
                WriteCurrency(v);
            else if (prop->Kind == TPropKind::Date)
                WriteDate(v);
            else
                WriteFloat(v);
            return;
        }
        case TPropKind::String:
            if (prop->IsDefault(instance)) return;
            WritePropName(prop->Name);
            WriteString(prop->GetStr(instance));
            return;
        case TPropKind::Method: {
            const TMethodValue m = prop->GetMethod(instance);
            // Handlers assigned in code have no published name and are not streamed.
            if (!m.Assigned() || m.Name.empty()) return;
            WritePropName(prop->Name);
            WriteIdent(m.Name);
            return;
        }
        case TPropKind::Reference: {
            // Only components can be referenced by name; null and other objects write nothing.
            auto* c = dynamic_cast<TComponent*>(prop->GetObj(instance));
            if (!c) return;
            const std::string name = ReferenceName(c);
            if (name.empty()) return;
            WritePropName(prop->Name);
            WriteIdent(name);
            return;
        }
        case TPropKind::Collection: {
            auto* coll = dynamic_cast<TCollection*>(prop->GetObj(instance));
            // An empty collection is left out altogether rather than written as an empty
            // collection value.
            if (!coll || coll->Count() == 0) return;
            WritePropName(prop->Name);
            WriteCollection(coll);
            return;
        }
        case TPropKind::Class:
        case TPropKind::Strings: {
            // A sub-object writes no value of its own. Its properties go out with this property's
            // name and a dot prepended, so a sub-object whose properties are all default or
            // unstored leaves no trace.
            auto* sub = dynamic_cast<TPersistent*>(prop->GetObj(instance));
            if (!sub) return;
            const std::string savedPath = propPath_;
            propPath_ += prop->Name + ".";
            WriteProperties(sub);
            propPath_ = savedPath;
            return;
        }
    }
}

void TWriter::WriteProperties(TPersistent* instance) {
    // Published properties come first, in class order, followed by those the object defines itself
    // through DefineProperties.
    for (const TPropInfo* prop : instance->ClassType()->Properties())
        if (prop->IsStored(instance)) WriteProperty(instance, prop);
    instance->DefineProperties(*this);
}

void TWriter::DefineProperty(const std::string& name, const std::function<void(TReader&)>&,
                             const std::function<void(TWriter&)>& writeData, bool hasData) {
    // Nothing is written when the owner reports no data or gives no writer. Otherwise the name
    // goes first and writeData writes the value in place.
    if (!hasData || !writeData) return;
    WritePropName(name);
    writeData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>&,
                                   const std::function<void(TStream&)>& writeData, bool hasData) {
    if (!hasData || !writeData) return;
    // The data is collected in memory first because vaBinary needs its length up front. The name
    // is written only after writeData returns.
    TMemoryStream m;
    writeData(m);
    WritePropName(name);
    WriteBinary(m.View());
}

void TWriter::WriteComponent(TComponent* component) {
    // csWriting stays set for the whole record, and the scope guard clears it again even when
    // writing throws.
    component->SetStateFlag(csWriting, true);
    TScopeExit endWriting([&] { component->SetStateFlag(csWriting, false); });
    // With flags of 0, no prefix byte is written.
    WritePrefix(0, 0);
    WriteStr(component->ClassName());
    WriteStr(component->Name());
    WriteProperties(component);
    // This vaNull ends the property list. The children follow as nested records, and the second
    // vaNull ends them.
    WriteListEnd();
    // Each child that GetChildren reports is written as a full nested record, with root_ passed
    // along.
    component->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
    WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent* root) {
    // Both roots are set before anything is written, since ReferenceName compares against
    // lookupRoot_.
    root_ = root;
    lookupRoot_ = root;
    WriteSignature();
    WriteComponent(root);
}

void TWriter::WriteRootObject(TPersistent* object) {
    // A component is written with its children. Any other persistent object gets a record with an
    // empty name, no prefix and no children.
    if (auto* c = dynamic_cast<TComponent*>(object)) {
        WriteRootComponent(c);
        return;
    }
    root_ = nullptr;
    lookupRoot_ = nullptr;
    WriteSignature();
    WriteStr(object->ClassName());
    WriteStr("");
    WriteProperties(object);
    WriteListEnd();
    // The first vaNull ends the properties and the second ends the empty child list, giving the
    // same shape as a component record.
    WriteListEnd();
}

void TStrings::DefineProperties(TFiler& filer) {
    filer.DefineProperty(
        "Strings",
        [this](TReader& r) {
            // Loading replaces the contents: Clear, then one Add per string until the end of the
            // list.
            r.ReadListBegin();
            BeginUpdate();
            {
                // EndUpdate runs even when reading a string throws, so BeginUpdate is always
                // paired with it.
                TScopeExit endUpdate([&] { EndUpdate(); });
                Clear();
                while (!r.EndOfList()) Add(r.ReadString());
            }
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            // Written as a vaList of strings. hasData is Count() > 0, so an empty list writes
            // nothing.
            w.WriteListBegin();
            for (int i = 0; i < Count(); ++i) w.WriteString(Get(i));
            w.WriteListEnd();
        },
        Count() > 0);
}

std::string ComponentToBinary(TPersistent* object) {
    TMemoryStream m;
    TWriter w(m);
    w.WriteRootObject(object);
    // The bytes are copied out of the memory stream before it goes out of scope.
    return std::string(m.View());
}

}  // namespace qva
