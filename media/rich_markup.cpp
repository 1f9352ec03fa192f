// Rich-text markup: words separated by blanks, tabs, and three kinds of token in angle brackets:
// "<# ... #>" abbreviations (hooks, else paragraph ends and bookmarks), "<! ... !>" controls given
// as object text, and "<$ ... $>" abbreviation objects (font changes, words with identifiers).
#include "core/format.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "media/rich_abbrev.h"
#include "media/rich_text.h"
#include "runtime/object_io.h"

#include <memory>

namespace qva {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool IsWordEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<'; }
bool IsTokenKind(char c) { return c == '#' || c == '!' || c == '$'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

std::vector<std::string> SplitParts(std::string_view text) {
    std::vector<std::string> parts;
    text = TrimBlanks(text);
    for (;;) {
        const size_t bar = text.find('|');
        parts.emplace_back(TrimBlanks(text.substr(0, bar)));
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return parts;
}

// The object an "<! !>" or "<$ $>" token describes, read from "object " + text + " end".
std::unique_ptr<TPersistent> ReadTokenObject(std::string_view text) {
    return std::unique_ptr<TPersistent>(StringToObject("object " + std::string(text) + " end"));
}

class TMarkupReader {
public:
    TMarkupReader(TRichText& text, int index, const TAbbrevEvent& onAbbrev, const TAbbrevObjectEvent& onAbbrevObject)
        : text_(text), index_(index), onAbbrev_(onAbbrev), onAbbrevObject_(onAbbrevObject) {}

    int Run(std::string_view markup) {
        size_t pos = 0;
        while (pos < markup.size()) {
            if (IsBlank(markup[pos])) {
                ++pos;
                continue;
            }
            try {
                // Each call reads one token, a tab or a word starting at pos, and returns the
                // position just past it, so the loop never stops on a non-blank character.
                pos = Token(markup, pos);
            } catch (const Exception& e) {
                // The reader of the markup sees what went wrong where it went wrong; the rest is
                // dropped rather than built on a misread.
                index_ = text_.InsertWord(index_, e.Message);
                break;
            }
        }
        return index_;
    }

private:
    // A token with no closing "#>", "!>" or "$>" takes the rest of the markup as its body. For
    // example, in "<#bk|x#>" the closing pair is found at 6, the body is "bk|x" (from 2, length
    // 6-0-2=4) and reading resumes at 8.
    size_t Token(std::string_view m, size_t pos) {
        if (m[pos] == '\t') {
            text_.InsertParItem(index_++, pt_Tab);
            return pos + 1;
        }
        if (m[pos] == '<' && pos + 1 < m.size() && IsTokenKind(m[pos + 1])) {
            const char kind = m[pos + 1];
            const char closing[] = {kind, '>', 0};
            const size_t end = m.find(closing, pos + 2);
            const std::string_view body = m.substr(pos + 2, end == std::string_view::npos ? std::string_view::npos : end - pos - 2);
            const size_t next = end == std::string_view::npos ? m.size() : end + 2;
            if (kind == '#')
                Abbrev(body);
            else if (kind == '!')
                Control(body);
            else
                AbbrevObject(body);
            return next;
        }
        // A "<" that opens no token begins a word; any later "<" ends it.
        size_t end = pos + 1;
        while (end < m.size() && !IsWordEnd(m[end])) ++end;
        // The loop starts at pos+1, so a leading "<" stays in the word: "a<b" gives the words "a"
        // and "<b".
        index_ = text_.InsertWord(index_, std::string(m.substr(pos, end - pos)));
        return end;
    }

    // The abbreviation handler sees the parts first and can claim the token by setting handled.
    // Otherwise only "hrt" (paragraph end) and "bk" (bookmark) are built here, and any other kind
    // is an error.
    void Abbrev(std::string_view body) {
        const std::vector<std::string> parts = SplitParts(body);
        bool handled = false;
        if (onAbbrev_) onAbbrev_(text_, index_, parts, handled);
        if (handled) return;
        // SplitParts always returns at least one part, even for an empty body, so parts[0] exists.
        const std::string& kind = parts[0];
        TFormatItem* item = nullptr;
        if (SameText(kind, "hrt"))
            item = new THrtControl(nullptr);
        else if (SameText(kind, "bk"))
            item = new TTextBookmark(nullptr);
        else
            throw ERichTextError(Format("Abbrev event \"%s\" not handled", kind));
        // The guard frees the item if SetName throws; release hands it to the text only once it is
        // fully named. For example, "bk|intro" gives a bookmark named "@intro".
        std::unique_ptr<TFormatItem> guard(item);
        if (parts.size() > 1 && !parts[1].empty()) item->SetName("@" + parts[1]);
        index_ = text_.InsertControl(index_, guard.release());
    }

    void Control(std::string_view body) {
        std::unique_ptr<TPersistent> obj = ReadTokenObject(body);
        auto* control = dynamic_cast<TControl*>(obj.get());
        // A non-control object is freed by obj as the error unwinds; only after the check does the
        // text take ownership.
        if (!control) throw ERichTextError(Format("Markup object %s is not a control", obj ? obj->ClassName() : std::string("nil")));
        obj.release();
        index_ = text_.InsertControl(index_, control);
    }

    // A font or guid-word object only describes the item to build: its values are copied into a
    // new item, and obj frees the object itself on return. The handler is offered the object only
    // when it is a TComponent.
    void AbbrevObject(std::string_view body) {
        std::unique_ptr<TPersistent> obj = ReadTokenObject(body);
        if (!obj) throw ERichTextError("Abbrev object event \"nil\" not handled");
        bool handled = false;
        if (onAbbrevObject_)
            if (auto* c = dynamic_cast<TComponent*>(obj.get())) onAbbrevObject_(text_, index_, c, handled);
        if (handled) return;
        if (auto* fnt = dynamic_cast<TFnt*>(obj.get())) {
            TFont font;
            // Without KeepPrev the font starts from a fresh TFont; with it, the change applies on
            // top of the font already in effect at the insertion point.
            if (fnt->KeepPrev) font.Assign(text_.FontAt(index_));
            fnt->ApplyTo(font);
            auto* f = static_cast<TFontObj*>(text_.InsertParItem(index_++, pt_Font));
            f->Font()->Assign(font);
            return;
        }
        if (auto* gw = dynamic_cast<TGuidWord*>(obj.get())) {
            auto* w = static_cast<TRichWord*>(text_.InsertParItem(index_++, pt_RichWord));
            w->SetT(gw->Text);
            w->Guid = gw->Guid;
            return;
        }
        throw ERichTextError(Format("Abbrev object event \"%s\" not handled", obj->ClassName()));
    }

    // text_ is the text being built into, and index_ is the insertion point, advanced past each
    // inserted item.
    TRichText& text_;
    int index_;
    // These are references to the caller's events, so the reader must not outlive the InsertMarkup
    // call that made it.
    const TAbbrevEvent& onAbbrev_;
    const TAbbrevObjectEvent& onAbbrevObject_;
};

}  // namespace

int TRichText::InsertMarkup(int index, std::string_view markup, const TAbbrevEvent& onAbbrev,
                            const TAbbrevObjectEvent& onAbbrevObject) {
    // Out-of-range positions are clamped, so -1 inserts at the start and a large value appends.
    // The result is the position after the last inserted item.
    index = std::clamp(index, 0, Count());
    BeginUpdate();
    // Batching the whole read lays the text out once, and the scope guard ends the update even
    // when an exception escapes Run.
    TScopeExit end([&] { EndUpdate(); });
    return TMarkupReader(*this, index, onAbbrev, onAbbrevObject).Run(markup);
}

}  // namespace qva
