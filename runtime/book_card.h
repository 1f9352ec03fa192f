// Book cards: one installed course title for the course programs (its data, its medium, its
// viewer, the user's language choice), kept as small object-text files "_Editpla.aNN"; the card
// index over a folder of them; and two small persistent classes other files carry: the network
// environment and the conversion-filter base.
#pragma once

#include "core/collection.h"
#include "core/collection_ex.h"
#include "core/component.h"
#include "core/component_list.h"
#include "core/published.h"
#include "core/string_list.h"
#include "framework/form_par.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qva {

class TDataSourceValue : public TPersistent {
    QVA_CLASS(TDataSourceValue, TPersistent)
    TDataSourceValue() = default;
    // Same class and, from TFileSourceValue down, equal Path, VolLab or Drive (ignoring case).
    virtual bool Equals(const TDataSourceValue& other) const { return ClassType() == other.ClassType(); }
    void Assign(const TPersistent* source) override;

    int32_t Priority = 0;
    std::string SourceDescr;
    std::string DataServer;
};

class TFileSourceValue : public TDataSourceValue {
    QVA_CLASS(TFileSourceValue, TDataSourceValue)
    TFileSourceValue() = default;
    bool Equals(const TDataSourceValue& other) const override;
    void Assign(const TPersistent* source) override;
    std::string Path;
};

class TCDRomSourceValue : public TFileSourceValue {
    QVA_CLASS(TCDRomSourceValue, TFileSourceValue)
    TCDRomSourceValue() = default;
    bool Equals(const TDataSourceValue& other) const override;
    void Assign(const TPersistent* source) override;
    std::string VolLab;
};

class TDiscSourceValue : public TFileSourceValue {
    QVA_CLASS(TDiscSourceValue, TFileSourceValue)
    TDiscSourceValue() = default;
    bool Equals(const TDataSourceValue& other) const override;
    void Assign(const TPersistent* source) override;
    std::string Drive;
};

class TDataSourceItem : public TCollectionItem {
    QVA_CLASS(TDataSourceItem, TCollectionItem)
    explicit TDataSourceItem(TCollection* collection = nullptr);
    ~TDataSourceItem() override;

    // 0 CD-ROM (also without a value), 1 disc; "TDataSourceItem.Get_IDataSourceType" otherwise.
    int32_t DataSourceType() const;
    // Another type frees the value; 1 makes a disc value, 0 leaves a CD-ROM value to the next read.
    void SetDataSourceType(int32_t type);
    // Creates a CD-ROM value when there is none.
    TDataSourceValue* Value();
    void Assign(const TPersistent* source) override;

    std::string DataDescription;
    std::string CommandLine;

private:
    std::unique_ptr<TDataSourceValue> value_;
};

class TDataSourceCollection : public TCollectionEx {
    QVA_CLASS(TDataSourceCollection, TCollectionEx)
    explicit TDataSourceCollection(TPersistent* owner = nullptr);
    TDataSourceItem* Items(int index) const { return ItemAs<TDataSourceItem>(index); }
};

class TBookCard : public TFormPar {
    QVA_CLASS(TBookCard, TFormPar)
    explicit TBookCard(TComponent* owner = nullptr);
    ~TBookCard() override;

    // Reads the card as object text, or, when that fails, as a binary component stream.
    static std::shared_ptr<TBookCard> CreateFromFile(const std::string& fileName);
    // 0: the card's file; 1: the companion file (extension upper-cased, its first letter moved
    // down by 17 codes: _Editpla.a05 gives _Editpla.005).
    std::string GetFileName(int kind) const;
    // Writes the card as object text to its file and gives the file its old date back.
    void Save();

    TStringList* Publishers() const { return publishers_.get(); }
    TStringList* DataClass() const { return dataClass_.get(); }
    TDataSourceCollection* DataSources() const { return dataSources_.get(); }

    std::string Viewer;
    std::string Language;
    std::string LastLanguages;
    std::string Pars;
    std::string MediumId;
    std::string MediumPath;
    std::string TitleDescr;
    std::string TitleName;
    std::string ViewerName;
    std::string Date;
    std::string FileName;

private:
    std::unique_ptr<TStringList> publishers_;
    std::unique_ptr<TStringList> dataClass_;
    std::unique_ptr<TDataSourceCollection> dataSources_;
};

// The language choice a card may need: offered languages and the card; answers the chosen code.
using TLanguageChoiceHook = std::function<std::string(const std::string& languages, TBookCard& card)>;

// The cards of the folder "QvaMnger\BookCard\" under the context's disc path: one per file whose
// extension starts with a letter A to J; loaded on first use.
class TCardIndex {
public:
    // "TCardIndex.GetBookCard: Cannot find BookCard - " + name.
    std::shared_ptr<TBookCard> GetBookCard(const std::string& name);
    // Decides whether the user must choose the title's language, asks the hook when so, and
    // answers the card's language. Without a hook a needed choice fails with "TCardIndex.StartLanguage".
    std::string StartLanguage(const std::string& languages, const std::string& cardName);
    void SetLanguageChoiceHook(TLanguageChoiceHook hook) { hook_ = std::move(hook); }
    const std::vector<std::shared_ptr<TBookCard>>& Cards();
    // Forgets the loaded cards (they are read again on next use).
    void Clear() {
        cards_.clear();
        loaded_ = false;
    }

private:
    void Load();
    std::vector<std::shared_ptr<TBookCard>> cards_;
    bool loaded_ = false;
    TLanguageChoiceHook hook_;
};

TCardIndex& CardIndex();

enum TBooleanEx { be_None, be_False, be_True };
QVA_DECLARE_ENUM_INFO(TBooleanEx);

// The network environment ("QvaNet.ini", one object in object text).
class TQvaNetEnvir : public TComponent {
    QVA_CLASS(TQvaNetEnvir, TComponent)
    explicit TQvaNetEnvir(TComponent* owner = nullptr) : TComponent(owner) {}

    std::string BasicPath;
    std::string VolumeLabel;
    TBooleanEx SupervisorMode = be_None;
    std::string CDRomPath;
    std::string CourseVolumeLabel;
    std::string NetDiskPath;
    std::string NetVolLab;
    std::string NetUserDir;
    bool EnableNewUser = false;
};

std::unique_ptr<TQvaNetEnvir> LoadQvaNetEnvir(const std::string& fileName);
void SaveQvaNetEnvir(TQvaNetEnvir& envir, const std::string& fileName);

// Told by conversion filters what they do.
class IConvertCallback {
public:
    virtual ~IConvertCallback() = default;
    virtual void Message(const std::string& text) = 0;
    virtual void Tick() = 0;
};

// A tree of conversion steps; the owned filters are its children and run in order.
class TConvertFilter : public TComponentList {
    QVA_CLASS(TConvertFilter, TComponentList)
    explicit TConvertFilter(TComponent* owner = nullptr) : TComponentList(owner) {}

    void Run(IConvertCallback* callback);
    virtual void Execute();
    virtual void Prepare() {}
    void Message(const std::string& text);
    void Tick();

    std::string Descr;
    std::string InputBasicPath;
    std::string OutputBasicPath;
    std::string Disk;
    bool Ignore = false;
    // Handed down the tree before each child runs.
    std::string Shared;

protected:
    IConvertCallback* callback_ = nullptr;
};

class TSkyNewsConverter : public TConvertFilter {
    QVA_CLASS(TSkyNewsConverter, TConvertFilter)
    explicit TSkyNewsConverter(TComponent* owner = nullptr);
    ~TSkyNewsConverter() override;
    TStringList* Langs() const { return langs_.get(); }

private:
    std::unique_ptr<TStringList> langs_;
};

void RegisterBookCardClasses();

}  // namespace qva
