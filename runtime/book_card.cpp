/*
 * Gives book cards, their data-source items and two side classes their published properties, and
 * reads, names and saves card files. ReadCard tries object text first and then the binary
 * component stream, and CreateFromFile puts the file name into any read failure. The single
 * CardIndex reads each matching file of its folder on first use and keeps the cards as shared
 * pointers. StartLanguage changes and saves the cards it finds there. Conversion filters run as a
 * tree: Run stores the callback, and Execute hands Shared to each child, prepares it and runs it.
 */
#include "runtime/book_card.h"

#include "core/class_registry.h"
#include "core/component_stream_format.h"
#include "core/files.h"
#include "core/format.h"
#include "core/strings.h"
#include "runtime/context.h"
#include "runtime/object_io.h"

#include <exception>
#include <string_view>

namespace qva {

// The names are listed in the order of the enum values, so be_None is 0, be_False is 1 and be_True
// is 2.
QVA_DEFINE_ENUM_INFO(TBooleanEx, "be_None", "be_False", "be_True")

// ---- data source values ---------------------------------------------------------------------------

QVA_DEFINE_CLASS(TDataSourceValue) {
    c.Int("Priority", &TDataSourceValue::Priority)
     .Str("SourceDescr", &TDataSourceValue::SourceDescr)
     .Str("DataServer", &TDataSourceValue::DataServer);
}
QVA_DEFINE_CLASS(TFileSourceValue) { c.Str("Path", &TFileSourceValue::Path); }
QVA_DEFINE_CLASS(TCDRomSourceValue) { c.Str("VolLab", &TCDRomSourceValue::VolLab); }
QVA_DEFINE_CLASS(TDiscSourceValue) { c.Str("Drive", &TDiscSourceValue::Drive); }

// Copies the three base fields only from another data-source value; any other source goes to the
// inherited Assign.
void TDataSourceValue::Assign(const TPersistent* source) {
    if (auto* v = dynamic_cast<const TDataSourceValue*>(source)) {
        Priority = v->Priority;
        SourceDescr = v->SourceDescr;
        DataServer = v->DataServer;
        return;
    }
    inherited::Assign(source);
}

bool TFileSourceValue::Equals(const TDataSourceValue& other) const {
    // The static_cast runs only after inherited::Equals has found both values to be of the same
    // class, because && stops at the first false. A CD-ROM value compares Path (through this
    // class) and then VolLab.
    return inherited::Equals(other) && SameText(Path, static_cast<const TFileSourceValue&>(other).Path);
}
void TFileSourceValue::Assign(const TPersistent* source) {
    // The inherited Assign copies the base fields first; Path is copied only when the source is a
    // file value too.
    inherited::Assign(source);
    if (auto* v = dynamic_cast<const TFileSourceValue*>(source)) Path = v->Path;
}
bool TCDRomSourceValue::Equals(const TDataSourceValue& other) const {
    return inherited::Equals(other) && SameText(VolLab, static_cast<const TCDRomSourceValue&>(other).VolLab);
}
void TCDRomSourceValue::Assign(const TPersistent* source) {
    inherited::Assign(source);
    if (auto* v = dynamic_cast<const TCDRomSourceValue*>(source)) VolLab = v->VolLab;
}
bool TDiscSourceValue::Equals(const TDataSourceValue& other) const {
    return inherited::Equals(other) && SameText(Drive, static_cast<const TDiscSourceValue&>(other).Drive);
}
void TDiscSourceValue::Assign(const TPersistent* source) {
    inherited::Assign(source);
    if (auto* v = dynamic_cast<const TDiscSourceValue*>(source)) Drive = v->Drive;
}

// ---- data source items ----------------------------------------------------------------------------

QVA_DEFINE_CLASS(TDataSourceItem) {
    c.Str("DataDescription", &TDataSourceItem::DataDescription)
     .Str("CommandLine", &TDataSourceItem::CommandLine)
     .Int("DataSourceType", &TDataSourceItem::DataSourceType, &TDataSourceItem::SetDataSourceType).Default(0)
     .Object("Value", &TDataSourceItem::Value, 0);
}

TDataSourceItem::TDataSourceItem(TCollection* collection) : TCollectionItem(collection) {}
TDataSourceItem::~TDataSourceItem() = default;

int32_t TDataSourceItem::DataSourceType() const {
    // The class is compared exactly, so a plain TFileSourceValue or TDataSourceValue as the value
    // throws.
    if (!value_ || value_->ClassType() == TCDRomSourceValue::StaticClass()) return 0;
    if (value_->ClassType() == TDiscSourceValue::StaticClass()) return 1;
    throw Exception("TDataSourceItem.Get_IDataSourceType");
}

void TDataSourceItem::SetDataSourceType(int32_t type) {
    // The first two returns keep what is already there. Any other call frees the value: type 1
    // makes a disc value, while 0 or an unknown number such as 2 leaves none, and DataSourceType
    // then answers 0.
    if (value_ && type == DataSourceType()) return;
    if (!value_ && type == 0) return;
    value_.reset();
    if (type == 1) value_ = std::make_unique<TDiscSourceValue>();
}

TDataSourceValue* TDataSourceItem::Value() {
    if (!value_) value_ = std::make_unique<TCDRomSourceValue>();
    return value_.get();
}

void TDataSourceItem::Assign(const TPersistent* source) {
    if (auto* s = dynamic_cast<const TDataSourceItem*>(source)) {
        DataDescription = s->DataDescription;
        CommandLine = s->CommandLine;
        // The value is freed first so that SetDataSourceType starts from no value. For a CD-ROM
        // source, type 0 then returns early and Value() creates the CD-ROM value; a source without
        // a value leaves this item without one.
        value_.reset();
        if (s->value_) {
            SetDataSourceType(s->DataSourceType());
            Value()->Assign(s->value_.get());
        }
        return;
    }
    inherited::Assign(source);
}

QVA_DEFINE_CLASS(TDataSourceCollection) {}

TDataSourceCollection::TDataSourceCollection(TPersistent* owner) : TCollectionEx(TDataSourceItem::StaticClass(), owner) {}

// ---- book card ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TBookCard) {
    c.Str("Viewer", &TBookCard::Viewer)
     .Str("Language", &TBookCard::Language)
     .Str("LastLanguages", &TBookCard::LastLanguages)
     .Str("Pars", &TBookCard::Pars)
     .Str("MediumId", &TBookCard::MediumId)
     .Str("MediumPath", &TBookCard::MediumPath)
     .Str("TitleDescr", &TBookCard::TitleDescr)
     .Str("TitleName", &TBookCard::TitleName)
     .Str("ViewerName", &TBookCard::ViewerName)
     .Strings("Publishers", &TBookCard::Publishers, 0)
     .Str("Date", &TBookCard::Date)
     .Strings("DataClass", &TBookCard::DataClass, 0)
     .Collection("DataSources", &TBookCard::DataSources, 0)
     .Str("FileName", &TBookCard::FileName);
}

TBookCard::TBookCard(TComponent* owner)
    : TFormPar(owner),
      publishers_(std::make_unique<TStringList>()),
      dataClass_(std::make_unique<TStringList>()),
      dataSources_(std::make_unique<TDataSourceCollection>(this)) {
    // Gives the collection the same name as its published property.
    dataSources_->PropName = "DataSources";
}

TBookCard::~TBookCard() = default;

namespace {

// A card as object text, or, when that fails, as a binary component stream. The failure reported
// is the one of the form the file claims to be: the binary reader's for a file that starts with
// the stream signature, the text parser's otherwise.
std::shared_ptr<TBookCard> ReadCard(const std::string& bytes) {
    auto card = std::make_shared<TBookCard>();
    std::exception_ptr textFailure;
    try {
        StringToObject(bytes, card.get());
        return card;
    } catch (const Exception&) {
        // The text failure is kept so it can be reported if the binary read fails too. Exceptions
        // not derived from Exception are not caught here and leave ReadCard at once.
        textFailure = std::current_exception();
    }
    // Older cards were written in binary form. A failed text read may have set some properties:
    // read into a fresh card.
    card = std::make_shared<TBookCard>();
    try {
        BinaryStringToObject(bytes, card.get());
    } catch (const Exception&) {
        // A file without the binary signature was most likely meant as text, so the text parser's
        // error is the one raised.
        if (!std::string_view(bytes).starts_with(std::string_view(kFilerSignature, sizeof kFilerSignature)))
            std::rethrow_exception(textFailure);
        throw;
    }
    return card;
}

}  // namespace

std::shared_ptr<TBookCard> TBookCard::CreateFromFile(const std::string& fileName) {
    // The file is read outside the try, so a failure to open or read it carries no card prefix.
    std::string bytes = FileToString(fileName);
    try {
        std::shared_ptr<TBookCard> card = ReadCard(bytes);
        // Set after the read, so it replaces any FileName property stored in the text.
        card->FileName = fileName;
        return card;
    } catch (Exception& e) {
        // The reader's message alone does not say which of the folder's cards is damaged.
        e.Message = Format("Book card \"%s\": %s", fileName, e.Message);
        // The exception is caught by reference, so "throw;" raises the same object with the
        // changed message.
        throw;
    }
}

std::string TBookCard::GetFileName(int kind) const {
    // Any kind other than 1 returns the card's own file unchanged.
    if (kind != 1) return FileName;
    size_t dot = FileName.find_last_of('.');
    size_t slash = FileName.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 >= FileName.size())
        return FileName;
    std::string ext = UpperCase(FileName.substr(dot + 1));
    // Upper-casing first makes 'a' and 'A' alike. 'A' (65) - 17 gives '0' (48) and 'J' gives '9',
    // which fits the A to J filter in Load.
    ext[0] = static_cast<char>(ext[0] - 17);
    return FileName.substr(0, dot) + "." + ext;
}

void TBookCard::Save() {
    int32_t date = FileGetDate(FileName);
    StringToFile(ObjectToString(this), FileName);
    // A negative result from FileGetDate skips restoring, and the file keeps the new write time.
    if (date >= 0) FileSetDate(FileName, date);
}

// ---- card index -----------------------------------------------------------------------------------

TCardIndex& CardIndex() {
    static TCardIndex index;
    return index;
}

void TCardIndex::Load() {
    // loaded_ is set only after every card has been read. If CreateFromFile throws, cards_ and
    // loaded_ stay as they were.
    if (loaded_) return;
    // Only a complete read counts: a damaged card fails this use with its file named, and the next
    // use reads the folder again (the card may have been mended meanwhile).
    std::vector<std::shared_ptr<TBookCard>> cards;
    std::string folder = GetContext().GetDiscPath() + "QvaMnger\\BookCard\\";
    // Directories are excluded by the attribute mask.
    for (const TSearchRec& rec : FindFiles(folder + "*.*", faAnyFile & ~faDirectory)) {
        size_t dot = rec.Name.find_last_of('.');
        // Skips names without a dot and names that end in one.
        if (dot == std::string::npos || dot + 1 >= rec.Name.size()) continue;
        char first = UpCase(rec.Name[dot + 1]);
        // ".a05" passes and ".k01" is skipped. Only the first letter of the extension is checked.
        if (first < 'A' || first > 'J') continue;
        cards.push_back(TBookCard::CreateFromFile(folder + rec.Name));
    }
    cards_ = std::move(cards);
    loaded_ = true;
}

const std::vector<std::shared_ptr<TBookCard>>& TCardIndex::Cards() {
    Load();
    return cards_;
}

std::shared_ptr<TBookCard> TCardIndex::GetBookCard(const std::string& name) {
    for (const auto& card : Cards())
        if (SameText(card->Name(), name)) return card;
    throw Exception("TCardIndex.GetBookCard: Cannot find BookCard - " + name);
}

std::string TCardIndex::StartLanguage(const std::string& languages, const std::string& cardName) {
    std::shared_ptr<TBookCard> card = GetBookCard(cardName);
    std::string offered = Trim(languages);
    // Example: with an empty Language and languages " de ", the trimmed "de" is stored and saved
    // without asking. This path leaves LastLanguages unchanged.
    if (card->Language.empty() && offered.size() == 2) {
        card->Language = offered;
        card->Save();
        return card->Language;
    }
    // The hook is asked only when the offer differs from LastLanguages (ignoring case) or the card
    // still has no language.
    bool needed = !SameText(offered, card->LastLanguages) || card->Language.empty();
    if (!needed) return card->Language;
    if (!hook_) throw Exception("TCardIndex.StartLanguage");
    // The card is the shared object held by the index, so later users of Cards() see the new
    // language.
    card->Language = hook_(offered, *card);
    card->LastLanguages = offered;
    card->Save();
    return card->Language;
}

// ---- network environment --------------------------------------------------------------------------

QVA_DEFINE_CLASS(TQvaNetEnvir) {
    c.Str("BasicPath", &TQvaNetEnvir::BasicPath)
     .Str("VolumeLabel", &TQvaNetEnvir::VolumeLabel)
     .Enum("SupervisorMode", &TQvaNetEnvir::SupervisorMode).Default(be_None)
     .Str("CDRomPath", &TQvaNetEnvir::CDRomPath)
     .Str("CourseVolumeLabel", &TQvaNetEnvir::CourseVolumeLabel)
     .Str("NetDiskPath", &TQvaNetEnvir::NetDiskPath)
     .Str("NetVolLab", &TQvaNetEnvir::NetVolLab)
     .Str("NetUserDir", &TQvaNetEnvir::NetUserDir)
     .Bool("EnableNewUser", &TQvaNetEnvir::EnableNewUser);
}

std::unique_ptr<TQvaNetEnvir> LoadQvaNetEnvir(const std::string& fileName) {
    std::unique_ptr<TPersistent> read(StringToObject(FileToString(fileName)));
    // A file holding another class fails here, and read frees that object when the exception
    // leaves.
    auto* envir = dynamic_cast<TQvaNetEnvir*>(read.get());
    if (!envir)
        throw EInvalidCast(Format("LoadQvaNetEnvir: \"%s\" does not hold a TQvaNetEnvir", fileName));
    // Ownership moves from the base pointer to the typed one, so the object is freed exactly once.
    read.release();
    return std::unique_ptr<TQvaNetEnvir>(envir);
}

// Unlike TBookCard::Save, this does not restore the file's date.
void SaveQvaNetEnvir(TQvaNetEnvir& envir, const std::string& fileName) { StringToFile(ObjectToString(&envir), fileName); }

// ---- conversion filters ---------------------------------------------------------------------------

QVA_DEFINE_CLASS(TConvertFilter) {
    c.Str("Descr", &TConvertFilter::Descr)
     .Str("InputBasicPath", &TConvertFilter::InputBasicPath)
     .Str("OutputBasicPath", &TConvertFilter::OutputBasicPath)
     .Str("Disk", &TConvertFilter::Disk)
     .Bool("Ignore", &TConvertFilter::Ignore).Default(false);
}

void TConvertFilter::Run(IConvertCallback* callback) {
    // Stored before Execute so that Message and Tick calls made during the run reach the callback.
    callback_ = callback;
    Execute();
}

void TConvertFilter::Execute() {
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* child = dynamic_cast<TConvertFilter*>(Components(i));
        if (!child || child->Ignore) continue;
        // Each child gets a copy of this filter's Shared before Prepare, so a child's changes
        // reach neither its parent nor its siblings.
        child->Shared = Shared;
        child->Prepare();
        // Run calls the child's Execute with the same callback, so the tree runs depth-first in
        // component order.
        child->Run(callback_);
    }
}

void TConvertFilter::Message(const std::string& text) {
    // Without a callback, messages and ticks are dropped.
    if (callback_) callback_->Message(text);
}

void TConvertFilter::Tick() {
    if (callback_) callback_->Tick();
}

QVA_DEFINE_CLASS(TSkyNewsConverter) { c.Strings("Langs", &TSkyNewsConverter::Langs, 0); }

TSkyNewsConverter::TSkyNewsConverter(TComponent* owner) : TConvertFilter(owner), langs_(std::make_unique<TStringList>()) {}
TSkyNewsConverter::~TSkyNewsConverter() = default;

void RegisterBookCardClasses() {
    // TFormPar, the base of TBookCard, is registered along with the classes defined here.
    RegisterClasses({TBookCard::StaticClass(), TDataSourceCollection::StaticClass(), TDataSourceItem::StaticClass(),
                     TDataSourceValue::StaticClass(), TFileSourceValue::StaticClass(), TCDRomSourceValue::StaticClass(),
                     TDiscSourceValue::StaticClass(), TQvaNetEnvir::StaticClass(), TConvertFilter::StaticClass(),
                     TSkyNewsConverter::StaticClass(), TFormPar::StaticClass()});
}

}  // namespace qva
