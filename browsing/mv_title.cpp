/*
 * Registers the title and topic classes and reads and writes whole titles. ReadTitle turns any
 * form of title file into a binary component stream, checks that its root is a TMVTitle, and
 * builds it. LoadTitle adds the file's folder and names the file in errors. WriteTitle gives
 * object text, binary, or binary passed through CompressStream.
 */
#include "browsing/mv_title.h"

#include "core/class_registry.h"
#include "core/form_file.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/published.h"
#include "core/strings.h"
#include "runtime/compressed_stream.h"
#include "runtime/object_io.h"

namespace qva {

namespace {

std::optional<std::string> ColorIdent(int64_t v) { return ColorToIdent(static_cast<TColor>(v)); }
std::optional<int64_t> IdentColor(std::string_view ident) {
    auto c = IdentToColor(ident);
    return c ? std::optional<int64_t>(*c) : std::nullopt;
}

}  // namespace

QVA_DEFINE_CLASS(TMVTopic) {
    c.Str("Context", &TMVTopic::Context)
     .Str("Title", &TMVTopic::Title)
     .Str("TopicData", &TMVTopic::TopicData)
     .Str("NSR", &TMVTopic::NSR)
     .Str("Body", &TMVTopic::Body)
     .Bool("Popup", &TMVTopic::Popup).Default(false)
     .Int("Color", &TMVTopic::Color).Default(int64_t(clWhite)).Idents(&ColorIdent, &IdentColor)
     .Int("NSRColor", &TMVTopic::NSRColor).Default(int64_t(clNone)).Idents(&ColorIdent, &IdentColor);
}

QVA_DEFINE_CLASS(TMVTopics) {}

TMVTopics::TMVTopics(TPersistent* owner) : TCollection(TMVTopic::StaticClass(), owner) { PropName = "Topics"; }

// Appends at the end, so the new topic's index is the previous Count.
TMVTopic* TMVTopics::AddTopic(std::string_view context) {
    auto* t = static_cast<TMVTopic*>(Add());
    t->Context = std::string(context);
    return t;
}

QVA_DEFINE_CLASS(TMVTitle) {
    c.Str("Caption", &TMVTitle::Caption)
     .Str("FontName", &TMVTitle::FontName)
     .Int("FontSize", &TMVTitle::FontSize).Default(10)
     .Int("Charset", &TMVTitle::Charset).Default(1)
     .Int("PopupColor", &TMVTitle::PopupColor).Default(int64_t(0xE1FFFF)).Idents(&ColorIdent, &IdentColor)
     .Collection("Topics", &TMVTitle::Topics);
}

TMVTitle::TMVTitle(TComponent* owner) : TComponent(owner), topics_(std::make_unique<TMVTopics>(this)) {}

TMVTitle::~TMVTitle() { Destroying(); }

int TMVTitle::IndexOf(std::string_view context) const {
    // A linear search; with duplicate context strings the first one wins.
    for (int i = 0; i < Count(); ++i)
        if (SameText(Topic(i)->Context, context)) return i;
    return -1;
}

std::unique_ptr<TMVTitle> ReadTitle(std::string_view bytes) {
    // Registering on every read lets the streaming create these classes even before the program
    // registers them.
    RegisterTitleClasses();
    auto stream = OpenVirtStream(std::make_unique<TStringStream>(std::string(bytes)));
    TStringStream binary;
    FormFileToBinary(*stream, binary);
    // The root's class is checked before anything is made: a file naming another class never gets
    // to create one.
    const std::string& data = binary.DataString();
    std::string rootClass;
    // The byte at offset 4 is read as the length of the root class name that follows it, cut to
    // what the data holds. Data of five bytes or fewer gives an empty name, reported as "nothing".
    if (data.size() > 5) rootClass = data.substr(5, std::min<size_t>(uint8_t(data[4]), data.size() - 5));
    if (!SameText(rootClass, "TMVTitle"))
        throw EReadError(Format("The file holds a %s, not a TMVTitle", rootClass.empty() ? std::string("nothing") : rootClass));
    std::unique_ptr<TPersistent> object(BinaryStringToObject(data));
    auto* title = dynamic_cast<TMVTitle*>(object.get());
    if (!title) throw EReadError("The file holds no TMVTitle");
    // Ownership moves from object to the returned pointer only after the cast has succeeded.
    object.release();
    return std::unique_ptr<TMVTitle>(title);
}

std::unique_ptr<TMVTitle> LoadTitle(const std::string& fileName) {
    try {
        auto stream = OpenVirtFile(fileName);
        std::unique_ptr<TMVTitle> title = ReadTitle(stream->ReadToEnd());
        // Folder is set only for titles read from a file; pictures are looked up relative to it.
        title->Folder = ExtractFilePath(fileName);
        return title;
    } catch (const Exception& e) {
        // Every failure, ReadTitle's own EReadError included, is thrown again with the file name
        // before its message.
        throw EReadError(Format("Cannot open title \"%s\": %s", fileName, e.Message));
    }
}

std::string WriteTitle(TMVTitle& title, TTitleForm form) {
    if (form == TTitleForm::ObjectText) return ObjectToString(&title);
    std::string binary = ObjectToBinaryString(&title);
    if (form == TTitleForm::Binary) return binary;
    TStringStream source(std::move(binary));
    TStringStream packed;
    CompressStream(source, packed);
    return packed.DataString();
}

void RegisterTitleClasses() { RegisterClasses({TMVTitle::StaticClass(), TMVTopic::StaticClass()}); }

}  // namespace qva
