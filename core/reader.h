// Reads the binary component stream into objects: children are created by class name through the
// class registry, owned by the root (or by what GetChildOwner answers) and handed to
// SetParentComponent of what GetChildParent answers; component references and event method names
// are resolved against the root once the stream is read; Loaded runs after the whole read (after
// every stream of an inherited chain). Any failure frees what the read created and leaves the
// stream's objects as they were before, except for properties already set on an existing root.
#pragma once

#include "core/component_stream_format.h"
#include "core/filer.h"
#include "core/stream.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

class TReader : public TFiler {
public:
    explicit TReader(TStream& stream);
    ~TReader() override;

    // Reads the signature and one record. With a root, the record's properties and children are
    // read into it (its class name is not checked; it takes the stream's name when it has none);
    // without, a new object of the record's class is created.
    TComponent* ReadRootComponent(TComponent* root);
    // The same for any persistent object (a plain persistent record has no children).
    TPersistent* ReadRootObject(TPersistent* root);
    void ReadSignature();
    // Reads the signature and one component record as a child: created under `owner`, handed to
    // `parent`, references resolved within `root`; Loaded runs after the read.
    TComponent* ReadChildComponent(TComponent* root, TComponent* owner, TComponent* parent);

    void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                        const std::function<void(TWriter&)>& writeData, bool hasData) override;
    void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& readData,
                              const std::function<void(TStream&)>& writeData, bool hasData) override;

    // Values. Each raises EReadError "Invalid property value" when the next value has another type.
    TValueType ReadValue();
    TValueType NextValue();
    bool EndOfList();
    void ReadListBegin();
    void ReadListEnd();
    int32_t ReadInteger();
    int64_t ReadInt64();
    bool ReadBoolean();
    std::string ReadString();
    std::string ReadIdent();
    double ReadFloat();
    // A length byte and the bytes (names).
    std::string ReadStr();
    void ReadPrefix(uint8_t& flags, int& childPos);
    void SkipValue();

    // The component children are created under and the parent they are handed to.
    TComponent* Owner() const { return owner_; }
    TComponent* Parent() const { return parent_; }
    void SetOwner(TComponent* o) { owner_ = o; }
    void SetParent(TComponent* p) { parent_ = p; }

private:
    struct Fixup;
    void ReadData(TPersistent* instance);
    void ReadDataInner(TPersistent* instance);
    TComponent* ReadComponent();
    void ReadProperty(TPersistent* instance);
    void ReadPropValue(TPersistent* instance, const TPropInfo* prop);
    void ReadCollection(TCollection* collection);
    void DoFixupReferences();
    void CheckLength(uint64_t length);
    uint8_t ReadByte();
    std::string ReadLongBytes();
    [[noreturn]] void InvalidValue();

    TStream& stream_;
    TComponent* owner_ = nullptr;
    TComponent* parent_ = nullptr;
    std::string propName_;  // a property name DefineProperties may claim
    std::vector<Fixup>* fixups_ = nullptr;
    std::vector<TComponentRef<TComponent>> created_;
    std::vector<TComponentRef<TComponent>>* loaded_ = nullptr;
    int depth_ = 0;
    TComponent* currentComponent_ = nullptr;
    std::vector<TCollectionItem*> currentItems_;
};

// Reads one object from a binary component stream held in memory (see TReader::ReadRootObject).
TPersistent* BinaryToComponent(std::string_view binary, TPersistent* root = nullptr);

// Reads the streams of an inherited chain (the ancestor's first) into one root: records marked
// inherited update the components earlier streams created. Loaded runs once, after the last.
void ReadComponentChain(TComponent* root, const std::vector<TStream*>& streams);

// Resolves references of earlier reads to "Root.Name" components that now exist (called after
// every read; a form layer calls it when it registers a new global root).
void GlobalFixupReferences();

}  // namespace qva
