/*
 * Provides sound marks, the sound texts that hold them, and sound files, which tie a sound text to
 * a recorded narration. Marks get their size and look from DrawInfo, which asks the mark's own
 * handler first and then its text's. Activation goes through the containing TSXForm, which keeps
 * one mark active. A click plays the mark's sentence range through RTPlayer. A sound file writes
 * one media-script bookmark per sounded mark plus its object text when SaveStatus is set to true.
 * LoadDfxText reads that text back and moves the loaded mark controls into the owning form.
 */
#include "media/sound_text.h"

#include "core/class_registry.h"
#include "core/paths.h"
#include "framework/bmp_array.h"
#include "media/media_script.h"
#include "media/rt_player.h"
#include "runtime/context.h"
#include "runtime/object_io.h"
#include "runtime/string_utils.h"
#include "ui/forms.h"

namespace qva {

// ---- TSoundMark --------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TSoundMark) {
    // The default Ussage set here matches the ussage_ initializer, so a new mark starts out
    // sounded.
    c.Int("BegPos", &TSoundMark::BegPos).Default(0)
     .Int("EndPos", &TSoundMark::EndPos).Default(0)
     .Int("BegShift", &TSoundMark::BegShift).Default(0)
     .Int("EndShift", &TSoundMark::EndShift).Default(0)
     .Ref("SoundFile", &TSoundMark::SoundFile, &TSoundMark::SetSoundFile)
     .Set("Ussage", &TSoundMark::Ussage, &TSoundMark::SetUssage).Default(TSoundMarkUssages{sf_Sounded})
     .Str("Guid", &TSoundMark::Guid, &TSoundMark::SetGuid)
     .Event("OnSentenceClick", &TSoundMark::OnSentenceClick)
     .Event("OnActivated", &TSoundMark::OnActivated)
     .Event("OnGetSoundMarkDrawInfo", &TSoundMark::OnGetSoundMarkDrawInfo);
}

// Each new mark gets a fresh Guid; loading, SetGuid or Assign can replace it later.
TSoundMark::TSoundMark(TComponent* owner) : TAbstrSoundMark(owner), guid_(NewGuidString()) {}

TSoundMark::~TSoundMark() { Destroying(); }

void TSoundMark::SetUssage(TSoundMarkUssages u) {
    // An unchanged value returns before Changed, so setting the same flags does not lay the text
    // out again.
    if (u == ussage_) return;
    ussage_ = u;
    Changed();
}

void TSoundMark::Notification(TComponent* component, TOperation operation) {
    TAbstrSoundMark::Notification(component, operation);
    // The sound file reference clears itself when that file goes away.
}

void TSoundMark::Assign(const TPersistent* source) {
    auto* s = dynamic_cast<const TSoundMark*>(source);
    // Any source that is not a sound mark goes to the base class's Assign.
    if (!s) return TAbstrSoundMark::Assign(source);
    BegPos = s->BegPos;
    EndPos = s->EndPos;
    BegShift = s->BegShift;
    EndShift = s->EndShift;
    // The Guid is copied too, so the copy names the same bookmark as its source; events and the
    // sound-file reference are not copied.
    guid_ = s->guid_;
    // Goes through the setter so that a real change of flags still reaches Changed.
    SetUssage(s->ussage_);
}

namespace {

// The form the mark is shown on: the first form up its parents, else its owner when that is a form.
TForm* ContainingForm(TControl* control) {
    // The parent chain is searched first; the owner is used only when no parent is a form.
    for (TWinControl* p = control->Parent(); p; p = p->Parent())
        if (auto* f = dynamic_cast<TForm*>(p)) return f;
    return dynamic_cast<TForm*>(control->Owner());
}

}  // namespace

void TSoundMark::SetActive(bool value) {
    // Setting the same state again does nothing at all: no repaint and no event.
    if (active_ == value) return;
    active_ = value;
    if (value) {
        // Only activation is reported to the form; a mark with no form stays active without
        // telling anyone, and a form that is not a TSXForm raises EInvalidCast.
        if (TForm* form = ContainingForm(this)) {
            auto* sx = dynamic_cast<TSXForm*>(form);
            if (!sx) throw EInvalidCast("Invalid class typecast: the sound mark's form is not a TSXForm");
            sx->MarkActivated(this);
        }
    }
    // The repaint happens on both activation and deactivation, because Paint picks the bitmap row
    // from active_.
    Invalidate();
    // OnActivated takes precedence: the draw information's Activated callback runs only when the
    // mark has no handler of its own.
    if (OnActivated) {
        OnActivated(this, active_);
    } else if (TSoundMarkDrawInfo info = DrawInfo(); info.Activated) {
        info.Activated(this, active_);
    }
}

void TSoundMark::Click() {
    // An unsounded mark ignores the click entirely; a sounded one is activated before its sentence
    // plays.
    if (!IsSounded()) return;
    SetActive(true);
    if (TRichText* text = RichText()) RTPlayer().PlayRange(text->SentenceRange(this, true), {});
}

void TSoundMark::SentenceClick() {
    bool stop = false;
    // The handler may set stop to true to keep the default click from running.
    if (OnSentenceClick) OnSentenceClick(this, stop);
    if (!stop) Click();
}

TSoundMarkDrawInfo TSoundMark::DrawInfo() {
    // The defaults mean "not given": width and height -1, no bitmap and column 0.
    TSoundMarkDrawInfo info;
    // The mark's own handler wins; the text's handler is asked only when the mark sits in a
    // TSoundText.
    if (OnGetSoundMarkDrawInfo) {
        OnGetSoundMarkDrawInfo(this, info);
    } else if (auto* text = dynamic_cast<TSoundText*>(RichText()); text && text->OnGetSoundMarkDrawInfo) {
        text->OnGetSoundMarkDrawInfo(this, info);
    }
    return info;
}

void TSoundMark::AdjustSize() {
    TSoundMarkDrawInfo info = DrawInfo();
    int w = 0, h = 0;
    // An explicit size needs both sides non-negative; for example, Width 12 with Height -1 falls
    // through to the bitmap's cell size.
    if (info.Width >= 0 && info.Height >= 0) {
        w = info.Width;
        h = info.Height;
    } else if (info.BmpArray && !info.BmpArray->IsEmpty()) {
        w = info.BmpArray->CellWidth();
        h = info.BmpArray->CellHeight();
    } else if (IsSounded()) {
        auto* text = dynamic_cast<TSoundText*>(RichText());
        // A sounded mark with neither size nor bitmap is a square of the text's ParSoundmarkSize,
        // or 10 outside a sound text; an unsounded one becomes 0x0.
        w = h = text ? text->ParSoundmarkSize() : kDefaultSoundmarkSize;
    }
    // The mark keeps its place; only its size changes.
    PlaceAt(Left(), Top(), w, h);
}

void TSoundMark::Paint() {
    TSoundMarkDrawInfo info = DrawInfo();
    TCanvas& canvas = Canvas();
    const TRect r = ClientRect();
    // A Paint callback takes over the whole drawing, including the look of the active state.
    if (info.Paint) return info.Paint(this, canvas, r);
    if (info.BmpArray) {
        // A negative column or an empty array draws nothing, and the background is not filled
        // either.
        if (info.Column < 0 || info.BmpArray->IsEmpty()) return;
        // Rows: 0 for sounded and inactive, 1 for sounded and active, 2 for any unsounded mark.
        const int row = !IsSounded() ? 2 : active_ ? 1 : 0;
        std::optional<TColor> transparent;
        // clNone means the cell is drawn with no transparent colour.
        if (info.TransparentColor != clNone) transparent = info.TransparentColor;
        info.BmpArray->DrawCell(canvas, {0, 0}, row, info.Column, transparent);
        return;
    }
    canvas.Brush.Style = bsSolid;
    // The fallback glyph is a plain red square when active and blue otherwise.
    canvas.Brush.Color = active_ ? clRed : clBlue;
    canvas.FillRect(r);
}

// ---- TSoundText --------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TSoundText) {
    c.Int("ParSoundmarkSize", &TSoundText::ParSoundmarkSize, &TSoundText::SetParSoundmarkSize).Default(kDefaultSoundmarkSize)
     .Int("GroupIndex", &TSoundText::GroupIndex).Default(0)
     .Int("GroupOrder", &TSoundText::GroupOrder).Default(0)
     .Event("OnGetSoundMarkDrawInfo", &TSoundText::OnGetSoundMarkDrawInfo);
}

TSoundText::TSoundText(TComponent* owner) : TRichText(owner) {}

void TSoundText::SetParSoundmarkSize(int size) {
    // An equal size returns at once; otherwise the layout is marked dirty and the text realigned
    // so the marks take the new size.
    if (size == soundmarkSize_) return;
    soundmarkSize_ = size;
    MarkLayoutDirty();
    Realign();
}

TSoundMark* TSoundText::MarkAt(int i) {
    TParItem* it = Items(i);
    // Items of any other type give null, as does a sound-mark item whose control is not a
    // TSoundMark.
    if (it->Type() != pt_SoundMark) return nullptr;
    return dynamic_cast<TSoundMark*>(it->FindControl());
}

TSoundMark* TSoundText::NextSoundMark(TSoundMark* mark) {
    int from = 0;
    if (mark) {
        // A negative index means the mark is not in this text; searching from at + 1 leaves the
        // mark itself out.
        const int at = IndexOfControl(mark);
        if (at < 0) throw ERichTextError("TSoundText.NextSoundMark: Something Wrong");
        from = at + 1;
    }
    for (int i = from; i < Count(); ++i)
        if (TSoundMark* m = MarkAt(i); m && m->IsSounded()) return m;
    return nullptr;
}

TSoundMark* TSoundText::FindSoundMark(const std::string& guid) {
    for (int i = 0; i < Count(); ++i)
        if (TSoundMark* m = MarkAt(i); m && m->Guid() == guid) return m;
    return nullptr;
}

TSoundMark* TSoundText::ActiveSoundMark() {
    for (int i = 0; i < Count(); ++i)
        if (TSoundMark* m = MarkAt(i); m && m->Active()) return m;
    return nullptr;
}

// ---- TSoundFile --------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TSoundFile) {
    // Because the getter always returns false, the property works only as a trigger: writing true
    // saves the files.
    c.Str("FileName", &TSoundFile::FileName, &TSoundFile::SetFileName)
     .Bool("SaveStatus", &TSoundFile::SaveStatus, &TSoundFile::SetSaveStatus).Default(false);
}

TSoundFile::TSoundFile(TComponent* owner) : TSoundText(owner) {
    SetColor(clWhite);
    SetParentFont(false);
    Font().SetName("MS Sans Serif");
    Font().SetSize(8);
    Font().SetColor(clBlack);
    // The width and height given here are overridden anyway, because SetBounds forces them to
    // zero.
    SetBounds(Left(), Top(), 0, 0);
}

// The position is kept, but the width and height are always zero.
void TSoundFile::SetBounds(int left, int top, int width, int height) { TSoundText::SetBounds(left, top, 0, 0); }

void TSoundFile::SetFileName(const std::string& name) {
    // The cut uses the first dot of the base name only, so a dot in a folder name stays; for
    // example, "books\a.b.Wav" is stored as "books\a".
    const std::string base = ExtractFileName(name);
    const size_t dot = base.find('.');
    fileName_ = ExtractFilePath(name) + (dot == std::string::npos ? base : base.substr(0, dot));
}

std::string TSoundFile::MediaFileName(TFileFormat format) const {
    if (fileName_.empty()) return {};
    // The data-root path is expanded at every call rather than stored.
    return FormatToExt(format, GetContext().ExpandDataPath(fileName_) + ".");
}

void TSoundFile::SetSaveStatus(bool save) {
    // Writing false, or writing true with no FileName, saves nothing.
    if (!save || fileName_.empty()) return;
    TMediaScript script;
    for (int i = 0; i < Count(); ++i) {
        TSoundMark* m = MarkAt(i);
        if (!m || !m->IsSounded()) continue;
        // Bookmarks follow item order and are named by Guid; unsounded marks and items without a
        // mark add none.
        script.AddBookmark(m->Guid(), 0, RangeText(MarkRange(m, false), 0));
    }
    // A closing bookmark follows the last mark, so the last sentence has a bookmark to run up to.
    script.AddBookmark("Konec", 0, "Konec");
    script.SaveToFile(MediaFileName(ff_Msc));
    StringToFile(ObjectToString(this), MediaFileName(ff_Dfx));
}

void TSoundFile::LoadDfx(const std::string& fileName) { LoadDfxText(FileToString(fileName)); }

void TSoundFile::LoadDfxText(const std::string& text) {
    // The text is cleared first so that items from an earlier load do not remain beside the new
    // ones.
    ClearText();
    StringToObject(text, this);
    // The marks belong to the form that shows the text, so that activating one can reach the
    // others; a name the form already uses is dropped.
    TComponent* form = dynamic_cast<TForm*>(Owner());
    // With no form as owner, the loaded marks stay owned by this sound file.
    if (!form) return;
    for (int i = 0; i < Count(); ++i) {
        TControl* c = Items(i)->FindControl();
        // Only controls this object owns are moved, which leaves controls that belong to someone
        // else alone.
        if (!c || c->Owner() != this) continue;
        RemoveComponent(c);
        // A name the form already uses is cleared rather than raising an error, so the mark joins
        // the form without a name.
        if (!c->Name().empty() && form->FindComponent(c->Name())) c->SetName({});
        form->InsertComponent(c);
    }
}

// ---- registration ------------------------------------------------------------------------------------

void RegisterSoundTextClasses() {
    // Registers all three classes under their class names, so files can create them by name.
    RegisterClasses({TSoundMark::StaticClass(), TSoundText::StaticClass(), TSoundFile::StaticClass()});
}

}  // namespace qva
