// Abbreviation objects: what the "<$ ... $>" tokens of rich-text markup name, read from their
// object text only to say which item to insert (a font change, or a word with an identifier).
// The "<# hrt #>" style tokens have their own classes here too, for markup that spells them as
// objects.
#pragma once

#include "core/component.h"
#include "framework/regions.h"
#include "ui/graphics/font.h"

#include <memory>
#include <string>

namespace qva {

// A font change relative to the font in force: a colour of clNone, a name of "%" and a size of
// 1 mean "keep"; a style holding all four styles means "keep the style".
class TFnt : public TComponent {
    QVA_CLASS(TFnt, TComponent)
    explicit TFnt(TComponent* owner = nullptr);
    TFont* Font() { return &font_; }
    bool KeepPrev = true;
    bool IncludeStyle = false;
    bool ExcludeStyle = false;
    // The font the change gives when `previous` is in force.
    void ApplyTo(TFont& font) const;

private:
    TFont font_;
};

class TGuidWord : public TComponent {
    QVA_CLASS(TGuidWord, TComponent)
    explicit TGuidWord(TComponent* owner = nullptr) : TComponent(owner) {}
    std::string Guid;
    std::string Text;
    TFont* Font() { return &font_; }

private:
    TFont font_;
};

class TSrt : public TComponent {
    QVA_CLASS(TSrt, TComponent)
    explicit TSrt(TComponent* owner = nullptr) : TComponent(owner) {}
};

class THrt : public TComponent {
    QVA_CLASS(THrt, TComponent)
    explicit THrt(TComponent* owner = nullptr);
    TRectObject* Margins() const { return margins_.get(); }

private:
    std::unique_ptr<TRectObject> margins_;
};

}  // namespace qva
