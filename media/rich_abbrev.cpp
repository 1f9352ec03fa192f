/*
 * Registers the published properties of the abbreviation classes and gives TFnt its "keep" values
 * and the way they are applied to a font. A new TFnt starts with every field at its keep value, so
 * an unchanged TFnt leaves the target font as it was. ApplyTo then copies only the fields that
 * have been given some other value.
 */
#include "media/rich_abbrev.h"

#include "core/published.h"

namespace qva {

namespace {
constexpr TFontStyles kAllStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;
}

QVA_DEFINE_CLASS(TFnt) {
    c.Object("Font", &TFnt::Font)
     .Bool("KeepPrev", &TFnt::KeepPrev).Default(true)
     .Bool("IncludeStyle", &TFnt::IncludeStyle).Default(false)
     .Bool("ExcludeStyle", &TFnt::ExcludeStyle).Default(false);
}

TFnt::TFnt(TComponent* owner) : TComponent(owner) {
    font_.SetColor(clNone);
    font_.SetName("%");
    font_.SetSize(1);
    font_.SetStyle(kAllStyles);
}

void TFnt::ApplyTo(TFont& font) const {
    if (font_.Color() != clNone) font.SetColor(font_.Color());
    if (font_.Name() != "%") font.SetName(font_.Name());
    if (font_.Size() != 1) font.SetHeight(font_.Height());
    // Any other style set replaces the target's style, adds to it (IncludeStyle) or removes from
    // it (ExcludeStyle), and IncludeStyle wins when both are set. Example: target bold, change
    // italic with IncludeStyle gives bold italic.
    if (font_.Style() != kAllStyles) {
        if (IncludeStyle)
            font.SetStyle(font.Style() | font_.Style());
        else if (ExcludeStyle)
            font.SetStyle(font.Style() & static_cast<TFontStyles>(~font_.Style()));
        else
            font.SetStyle(font_.Style());
    }
    // The default character set is what a change that names none carries: it keeps the previous one.
    if (font_.Charset() != DEFAULT_CHARSET) font.SetCharset(font_.Charset());
}

QVA_DEFINE_CLASS(TGuidWord) {
    c.Str("Guid", &TGuidWord::Guid).Str("Text", &TGuidWord::Text).Object("Font", &TGuidWord::Font);
}

QVA_DEFINE_CLASS(TSrt) {}

QVA_DEFINE_CLASS(THrt) { c.Object("Margins", &THrt::Margins); }

THrt::THrt(TComponent* owner) : TComponent(owner), margins_(std::make_unique<TRectObject>()) {
    margins_->SetRect({-9999, -9999, -9999, -9999});
}

}  // namespace qva
