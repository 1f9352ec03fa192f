// The hypertext title the viewer shows: an ordered list of topics, each found by its context string
// or by its index (its place in the list). A topic holds two rich-text markups (the non-scrolling
// region at the top and the body below it), the data string the program reads its records from,
// and whether it opens as a pop-up over the topic that names it.
//
// A title file is the component stream of one TMVTitle: object text or binary, plain or in the
// compressed container (docs/title-format.md). Pictures named by a topic are BMP files relative
// to the title file's folder.
#pragma once

#include "core/collection.h"
#include "core/component.h"
#include "ui/graphics/colors.h"

#include <memory>
#include <string>
#include <string_view>

namespace qva {

class TMVTopic : public TCollectionItem {
    QVA_CLASS(TMVTopic, TCollectionItem)
    explicit TMVTopic(TCollection* collection = nullptr) : TCollectionItem(collection) {}

    std::string Context;
    std::string Title;
    std::string TopicData;
    // Rich-text markup of the non-scrolling region (empty: the topic has none) and of the body.
    std::string NSR;
    std::string Body;
    bool Popup = false;
    // The topic's own backgrounds, used where the program leaves the viewer's colours at clNone.
    TColor Color = clWhite;
    TColor NSRColor = clNone;  // none: the body's colour

    std::string DisplayName() const override { return Context; }
};

class TMVTopics : public TCollection {
    QVA_CLASS(TMVTopics, TCollection)
    explicit TMVTopics(TPersistent* owner = nullptr);
    TMVTopic* Items(int index) const { return ItemAs<TMVTopic>(index); }
    TMVTopic* AddTopic(std::string_view context);
};

class TMVTitle : public TComponent {
    QVA_CLASS(TMVTitle, TComponent)
    explicit TMVTitle(TComponent* owner = nullptr);
    ~TMVTitle() override;

    std::string Caption;
    // The text font of every topic; markup font items change it locally.
    std::string FontName = "Arial";
    int32_t FontSize = 10;
    int32_t Charset = 1;  // DEFAULT_CHARSET; 238 for Central European texts
    TColor PopupColor = 0xE1FFFF;
    TMVTopics* Topics() const { return topics_.get(); }

    int Count() const { return topics_->Count(); }
    TMVTopic* Topic(int index) const { return topics_->Items(index); }
    // The index of the topic with that context string (letter case ignored), -1 when none.
    int IndexOf(std::string_view context) const;

    // Where the title was read from (a Windows path ending in "\"; empty for a title built in
    // memory): pictures are found relative to it.
    std::string Folder;

private:
    std::unique_ptr<TMVTopics> topics_;
};

// Reads a title from the bytes of a title file (any of its forms). Anything that is not one
// TMVTitle fails with an exception naming what went wrong.
std::unique_ptr<TMVTitle> ReadTitle(std::string_view bytes);
// Reads a title file of the virtual drives; failures name the file: "Cannot open title \"%s\": ...".
std::unique_ptr<TMVTitle> LoadTitle(const std::string& fileName);
// Writes the title as object text or as a binary component stream, optionally in the compressed
// container.
enum class TTitleForm { ObjectText, Binary, CompressedBinary };
std::string WriteTitle(TMVTitle& title, TTitleForm form);

void RegisterTitleClasses();

}  // namespace qva
