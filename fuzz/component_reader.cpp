// Feeds arbitrary bytes to the binary component stream reader, with a few registered classes that
// have every kind of property, children, collections and defined properties. Whatever the bytes,
// the read either succeeds or raises a stream error, and frees what it made.
#include "core/class_registry.h"
#include "core/component_list.h"
#include "core/integer_list.h"
#include "core/published.h"
#include "core/reader.h"
#include "core/writer.h"
#include "runtime/type_utils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

using namespace qva;

enum TFuzzMode { fm_A, fm_B, fm_C };
QVA_DECLARE_ENUM_INFO(TFuzzMode);
QVA_DEFINE_ENUM_INFO(TFuzzMode, "fm_A", "fm_B", "fm_C")

class TFuzzItem : public TCollectionItem {
    QVA_CLASS(TFuzzItem, TCollectionItem)
    using TCollectionItem::TCollectionItem;
    std::string Text;
    TComponentRef<TComponent> Ref;
    std::unique_ptr<TCollection> Sub = std::make_unique<TCollection>(TFuzzItem::StaticClass());
};

class TFuzzSub : public TPersistent {
    QVA_CLASS(TFuzzSub, TPersistent)
    int Size = 0;
    std::unique_ptr<TStringList> Lines = std::make_unique<TStringList>();
};

class TFuzzNode : public TComponentList {
    QVA_CLASS(TFuzzNode, TComponentList)
    using TComponentList::TComponentList;
    int I = 0;
    int64_t Big = 0;
    bool B = false;
    TFuzzMode Mode = fm_A;
    TSet<TFuzzMode> Modes;
    double D = 0;
    float S = 0;
    double Cur = 0;
    std::string Str;
    std::unique_ptr<TFuzzSub> Sub = std::make_unique<TFuzzSub>();
    std::unique_ptr<TCollection> Items = std::make_unique<TCollection>(TFuzzItem::StaticClass(), this);
    std::unique_ptr<TIntegerList> Ints = std::make_unique<TIntegerList>();
    TComponentRef<TComponent> Buddy;
    TNotifyEvent OnEvent;
    void Handler(TObject*) {}
};

}  // namespace

QVA_DEFINE_CLASS(TFuzzItem) {
    c.Str("Text", &TFuzzItem::Text).Ref("Ref", &TFuzzItem::Ref).Collection("Sub", &TFuzzItem::Sub);
}
QVA_DEFINE_CLASS(TFuzzSub) { c.Int("Size", &TFuzzSub::Size).Strings("Lines", &TFuzzSub::Lines); }
QVA_DEFINE_CLASS(TFuzzNode) {
    c.Int("I", &TFuzzNode::I).Int64("Big", &TFuzzNode::Big).Bool("B", &TFuzzNode::B).Enum("Mode", &TFuzzNode::Mode)
     .Set("Modes", &TFuzzNode::Modes).Double("D", &TFuzzNode::D).Single("S", &TFuzzNode::S)
     .Currency("Cur", &TFuzzNode::Cur).Str("Str", &TFuzzNode::Str).Object("Sub", &TFuzzNode::Sub)
     .Collection("Items", &TFuzzNode::Items).Object("Ints", &TFuzzNode::Ints).Ref("Buddy", &TFuzzNode::Buddy)
     .Event("OnEvent", &TFuzzNode::OnEvent).Method("Handler", &TFuzzNode::Handler);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterRuntimeClasses();
        RegisterClasses({TFuzzNode::StaticClass(), TFuzzSub::StaticClass(), TFuzzItem::StaticClass()});
        return true;
    }();
    (void)registered;
    try {
        TBytesStream s(data, size);
        TReader reader(s);
        std::unique_ptr<TPersistent> obj(reader.ReadRootObject(nullptr));
        // What was read writes back and reads again.
        const std::string bin = ComponentToBinary(obj.get());
        std::unique_ptr<TPersistent> again(BinaryToComponent(bin));
    } catch (const Exception& e) {
        // QVA_FUZZ_VERBOSE=1 tells why an input was refused (to check that seeds read through).
        if (std::getenv("QVA_FUZZ_VERBOSE")) std::cerr << e.ClassName() << ": " << e.Message << "\n";
    }
    return 0;
}
