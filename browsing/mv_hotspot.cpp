/*
 * Pictures and hotspots that a topic's markup embeds as controls of the rich text. TMVPicture
 * keeps a BMP file name, loads it on request from the title's folder, and answers the text
 * layout's size query from its picture and caption. THotspot adds link colours, hover and keyboard
 * focus, and passes each click or key activation up to the nearest enclosing TMedview. TopicLinks
 * reads the same markup tokens without a viewer, building each object from its text to list jump
 * targets, actions, picture files and read errors.
 */
#include "browsing/mv_hotspot.h"

#include "browsing/medview.h"
#include "browsing/mv_title.h"
#include "core/class_registry.h"
#include "core/published.h"
#include "media/rich_text.h"
#include "runtime/object_io.h"

#include <algorithm>

namespace qva {

namespace {

std::optional<std::string> ColorIdent(int64_t v) { return ColorToIdent(static_cast<TColor>(v)); }
std::optional<int64_t> IdentColor(std::string_view ident) {
    auto c = IdentToColor(ident);
    return c ? std::optional<int64_t>(*c) : std::nullopt;
}

// Room around a caption under a picture, and the box of a picture that did not load.
constexpr int kCaptionGap = 2;
constexpr int kMissingPictureSize = 48;

}  // namespace

QVA_DEFINE_CLASS(TMVPicture) { c.Str("Picture", &TMVPicture::Picture, &TMVPicture::SetPicture); }

TMVPicture::TMVPicture(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 0, 0); }

TMVPicture::~TMVPicture() { Destroying(); }

void TMVPicture::SetPicture(const std::string& fileName) {
    // Setting the same name keeps a loaded bitmap. Any other name drops the bitmap and its error,
    // so LoadPicture must run again before the picture shows.
    if (fileName == picture_) return;
    picture_ = fileName;
    bitmap_.reset();
    pictureError_.clear();
}

void TMVPicture::LoadPicture(const std::string& titleFolder) {
    bitmap_.reset();
    pictureError_.clear();
    if (picture_.empty()) return;
    try {
        // Loaded into a local first, so a file that throws leaves bitmap_ null and its message in
        // pictureError_. The folder is prefixed as is, so it must end in its separator.
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromFile(titleFolder + picture_);
        bitmap_ = std::move(bitmap);
    } catch (const Exception& e) {
        pictureError_ = e.Message;
    }
    Invalidate();
}

TPoint TMVPicture::MeasureContent() {
    TPoint size;
    // The size is the bitmap's, or 48 by 48 for a picture that did not load; a caption widens it
    // and adds its line below. Example: a 100x60 bitmap with a caption 120 wide and 16 high gives
    // 120x78 (60 + 2 + 16); a caption alone gives 120x16, with no gap.
    if (!picture_.empty()) size = bitmap_ ? TPoint{bitmap_->Width(), bitmap_->Height()} : TPoint{kMissingPictureSize, kMissingPictureSize};
    if (!Caption().empty()) {
        TFont font = Font();
        font.SetStyle(CaptionStyle());
        const int w = font.Handle().TextWidth(Caption(), font.CodePage());
        size.X = std::max(size.X, w);
        size.Y += (size.Y > 0 ? kCaptionGap : 0) + font.Metrics().Height;
    }
    return size;
}

void TMVPicture::WndProc(TMessage& m) {
    if (m.Msg == kMsgAdjustControlBounds) {
        // Answers the layout's size query from MeasureContent instead of passing the message on.
        auto* pars = reinterpret_cast<TAdjustBoundsPars*>(m.LParam);
        const TPoint size = MeasureContent();
        pars->Width = size.X;
        pars->Height = size.Y;
        // A caption stands on the line's baseline like the words around it.
        pars->Descent = Caption().empty() ? 0 : Font().Metrics().Descent;
        m.Result = 1;
        return;
    }
    TGraphicControl::WndProc(m);
}

void TMVPicture::Paint() {
    TCanvas& canvas = Canvas();
    int captionTop = 0;
    if (!picture_.empty()) {
        const int w = bitmap_ ? bitmap_->Width() : kMissingPictureSize;
        const int h = bitmap_ ? bitmap_->Height() : kMissingPictureSize;
        const int x = (Width() - w) / 2;
        if (bitmap_) {
            canvas.Draw(x, 0, *bitmap_);
        } else {
            canvas.Brush.Color = clSilver;
            canvas.Brush.Style = bsSolid;
            canvas.FrameRect({x, 0, x + w, h});
            canvas.Pen.Color = clRed;
            canvas.MoveTo(x + 4, 4);
            canvas.LineTo(x + w - 4, h - 4);
            canvas.MoveTo(x + w - 4, 4);
            canvas.LineTo(x + 4, h - 4);
        }
        captionTop = h + kCaptionGap;
    }
    if (!Caption().empty()) {
        canvas.Font.Assign(Font());
        canvas.Font.SetColor(CaptionColor());
        canvas.Font.SetStyle(CaptionStyle());
        canvas.Brush.Style = bsClear;
        const int w = canvas.TextWidth(Caption());
        // The caption is centred, and held at the left edge when it is wider than the control.
        canvas.TextOut(std::max(0, (Width() - w) / 2), captionTop, Caption());
    }
}

QVA_DEFINE_CLASS(THotspot) {
    c.Int("HotspotType", &THotspot::HotspotType).Default(0)
     .Str("Command", &THotspot::Command)
     .Int("LinkColor", &THotspot::LinkColor).Default(int64_t(0xB04010)).Idents(&ColorIdent, &IdentColor)
     .Int("HoverColor", &THotspot::HoverColor).Default(int64_t(0x0050D0)).Idents(&ColorIdent, &IdentColor);
}

THotspot::THotspot(TComponent* owner) : TMVPicture(owner) { SetCursor(crHandPoint); }

THotspot::~THotspot() { Destroying(); }

void THotspot::Click() {
    TMVPicture::Click();
    Report(false);
}

void THotspot::KeyActivate() {
    // Calls the picture's Click rather than this class's, which would report the activation a
    // second time as a mouse click.
    TMVPicture::Click();
    Report(true);
}

void THotspot::Report(bool byKey) {
    // Walks up the parents to the nearest TMedview; a hotspot that is not inside a viewer reports
    // to nobody.
    for (TWinControl* p = Parent(); p; p = p->Parent()) {
        if (auto* viewer = dynamic_cast<TMedview*>(p)) {
            viewer->HotspotClicked(this, byKey);
            return;
        }
    }
}

void THotspot::PaintKeyFocus(TCanvas& canvas) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = HoverColor;
    canvas.FrameRect(ClientRect());
}

void THotspot::CMMouseEnter(TMessage& m) {
    // Hover only changes the caption colour, so the control is repainted on each enter and leave.
    hovered_ = true;
    Invalidate();
    TMVPicture::CMMouseEnter(m);
}

void THotspot::CMMouseLeave(TMessage& m) {
    hovered_ = false;
    Invalidate();
    TMVPicture::CMMouseLeave(m);
}

namespace {

// Calls `each` with the text of every "<!...!>" token of a markup, skipping the other tokens the
// way the markup reader does (a missing closing pair runs to the end).
template <class F>
void ForEachControlToken(std::string_view markup, F each) {
    // Example: "<#b#>x<!THotspot!>" skips the "<#...#>" token whole and passes "THotspot". The
    // loop needs two characters left, so a lone trailing '<' is ignored, and an unclosed "<!"
    // passes everything after it.
    size_t i = 0;
    while (i + 1 < markup.size()) {
        if (markup[i] != '<' || (markup[i + 1] != '#' && markup[i + 1] != '!' && markup[i + 1] != '$')) {
            ++i;
            continue;
        }
        const char kind = markup[i + 1];
        const char close[3] = {kind, '>', 0};
        const size_t end = markup.find(close, i + 2);
        const size_t stop = end == std::string_view::npos ? markup.size() : end;
        if (kind == '!') each(markup.substr(i + 2, stop - (i + 2)));
        i = end == std::string_view::npos ? markup.size() : end + 2;
    }
}

}  // namespace

TTopicLinks TopicLinks(const TMVTopic& topic) {
    TTopicLinks links;
    for (const std::string* markup : {&topic.NSR, &topic.Body}) {
        ForEachControlToken(*markup, [&](std::string_view text) {
            std::unique_ptr<TPersistent> object;
            try {
                // Each token is wrapped as an object-text block and read on its own. A token that
                // fails adds its message to Errors, and each object is freed when its call ends.
                object.reset(StringToObject("object " + std::string(text) + " end"));
            } catch (const Exception& e) {
                links.Errors.push_back(e.Message);
                return;
            }
            if (auto* hotspot = dynamic_cast<THotspot*>(object.get())) {
                // Type 1 is a jump; every other type counts as an action.
                if (hotspot->HotspotType == 1)
                    links.Jumps.push_back(hotspot->Command);
                else
                    links.Actions.push_back(hotspot->Command);
            }
            // A hotspot is also a picture, so a hotspot with a Picture lists it under Pictures
            // too.
            if (auto* picture = dynamic_cast<TMVPicture*>(object.get()); picture && !picture->Picture().empty())
                links.Pictures.push_back(picture->Picture());
        });
    }
    return links;
}

void RegisterHotspotClasses() { RegisterClasses({TMVPicture::StaticClass(), THotspot::StaticClass()}); }

}  // namespace qva
