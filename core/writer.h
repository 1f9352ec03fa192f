// Writes persistent objects as the binary component stream: "TPF0" and one object record.
// Published properties go in declaration order, left out when they equal their declared default
// or are not stored; sub-objects are written as dotted paths (Font.Name), string lists as their
// "Strings" sub-property, collections as collection values, then the properties an object defines
// itself. Children are what GetChildren lists.
#pragma once

#include "core/component_stream_format.h"
#include "core/filer.h"
#include "core/stream.h"

#include <string>
#include <string_view>

namespace qva {

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& stream) : stream_(stream) {}

    // Signature and the root's record, children included.
    void WriteRootComponent(TComponent* root);
    // Signature and the record of any persistent object (a component is written with its children).
    void WriteRootObject(TPersistent* object);
    void WriteSignature();
    // Sets the root that references are named against (for writing a single component record).
    void SetRoot(TComponent* root) {
        root_ = root;
        lookupRoot_ = root;
    }
    // One component record relative to the current root.
    void WriteComponent(TComponent* component);
    void WriteProperties(TPersistent* instance);

    void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                        const std::function<void(TWriter&)>& writeData, bool hasData) override;
    void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& readData,
                              const std::function<void(TStream&)>& writeData, bool hasData) override;

    // Values, each with its tag.
    void WriteValue(TValueType v);
    void WriteInteger(int64_t v);  // the smallest integer tag that holds it
    void WriteBoolean(bool v);
    void WriteString(std::string_view s);  // vaString up to 255 bytes, else vaLString
    void WriteIdent(std::string_view s);   // True, False and nil get their own tags
    void WriteFloat(double v);             // 10-byte extended
    void WriteSingle(float v);
    void WriteCurrency(double v);
    void WriteDate(double v);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    // A length byte and the bytes (names); EWriteError beyond 255 bytes.
    void WriteStr(std::string_view s);
    void WritePrefix(uint8_t flags, int childPos);
    void WriteCollection(TCollection* collection);
    void WriteBinary(std::string_view bytes);

private:
    void WritePropName(std::string_view name);
    void WriteProperty(TPersistent* instance, const TPropInfo* prop);
    std::string ReferenceName(TComponent* c) const;

    TStream& stream_;
    std::string propPath_;
};

// The binary component stream of one object, in memory.
std::string ComponentToBinary(TPersistent* object);

}  // namespace qva
