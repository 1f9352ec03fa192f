/*
 * Shows the topics of a loaded title in two rich texts, nsr_ on top and the scrolling sr_ below
 * it, with a framed pop-up window over both. SetMediaViewTitle and SetTitle reset the viewer to no
 * topic. SetTopicIndex and ShowTopic fill the regions through LoadMarkup, then ApplyColors and
 * LayOutRegions, and report through OnTopicChanging. Hotspot clicks are queued and handled later
 * on the viewer's own posted message: OnHotspotClicked is called first, then jumps (type 1) move
 * to a topic or open a pop-up. GetPointInfo, Realize and GetScrollSizes answer for the shown topic
 * in the coordinates of the scrolling region.
 */
#include "browsing/medview.h"

#include "browsing/mv_hotspot.h"
#include "core/class_registry.h"
#include "core/format.h"
#include "core/published.h"
#include "core/scope_guard.h"
#include "media/rich_text.h"
#include "ui/application.h"

#include <algorithm>
#include <cmath>

namespace qva {

namespace {

// The color properties are published as integers; these two convert between that integer and a
// color identifier, with nullopt when no identifier matches.
std::optional<std::string> ColorIdent(int64_t v) { return ColorToIdent(static_cast<TColor>(v)); }
std::optional<int64_t> IdentColor(std::string_view ident) {
    auto c = IdentToColor(ident);
    return c ? std::optional<int64_t>(*c) : std::nullopt;
}

// The viewer's own message: hotspot clicks waiting to be reported.
constexpr TMsgId kMsgHotspotClicks = 0x8F70;
// Text margins of the regions and the room kept below the last line of a topic.
constexpr int kMarginX = 12;
// kMarginTop is the top text margin and is also added to the height LayOutRegions gives nsr_.
constexpr int kMarginTop = 8;
// Bottom room is left out of the text margins (bottom 0) and added only in GetScrollSizes.
constexpr int kBottomRoom = 10;
// A pop-up is at most this wide, keeps this far from the viewer's edges and from its hotspot.
constexpr int kPopupMaxWidth = 380;
// kPopupEdge is also the gap between a hotspot and its pop-up in HandlePendingClicks.
constexpr int kPopupEdge = 4;
constexpr int kPopupPadding = 6;

// Gives TopicData an empty string to return by reference when no topic is shown.
const TMVTopic kNoTopic;

// The right edge of the printing items: a line's own right end may take in the gap before a word
// that went to the next line.
int ItemsRight(const TRichText& text) {
    // Only items placed on a line and not non-printing count; an empty text gives 0.
    int right = 0;
    for (int i = 0; i < text.Count(); ++i) {
        const TParItem* item = text.Items(i);
        if (item->Line && !IsNonPrinting(item->Type())) right = std::max(right, item->Right());
    }
    return right;
}

void SetTextMargins(TRichText& text) {
    // Rect order is left, top, right, bottom: 12 at the sides, 8 at the top, none at the bottom.
    text.ParMargins()->SetRect({kMarginX, kMarginTop, kMarginX, 0});
}

}  // namespace

// The window of a pop-up topic: a framed rich text over the shown topic. A click inside it that
// is not on a hotspot closes it.
class TMVPopup : public TCustomControl {
    QVA_CLASS(TMVPopup, TCustomControl)
    explicit TMVPopup(TComponent* owner = nullptr) : TCustomControl(owner) {
        // The text fills the pop-up inside a one-pixel border (see Resize); the gray set below
        // shows only in that border.
        text = new TRichText(this);
        text->SetParent(this);
        SetTextMargins(*text);
        text->OnClick = [this](TObject*) { Hide(); };
        SetColor(clGray);
    }
    ~TMVPopup() override { Destroying(); }
    TRichText* text = nullptr;

protected:
    void Resize() override {
        TCustomControl::Resize();
        // For a pop-up 100 by 60 the text gets 98 by 58 at (1,1); std::max keeps a tiny pop-up
        // from giving negative sizes.
        text->SetBounds(1, 1, std::max(0, Width() - 2), std::max(0, Height() - 2));
    }
};

QVA_DEFINE_CLASS(TMVPopup) {}

QVA_DEFINE_CLASS(TMedview) {
    // Each color defaults to clNone, which ApplyColors reads as "use the topic's or the title's
    // own color".
    c.Int("BackColorSR", &TMedview::BackColorSR, &TMedview::SetBackColorSR).Default(int64_t(clNone)).Idents(&ColorIdent, &IdentColor)
     .Int("BackColorNSR", &TMedview::BackColorNSR, &TMedview::SetBackColorNSR).Default(int64_t(clNone)).Idents(&ColorIdent, &IdentColor)
     .Int("NSRTextForeColor", &TMedview::NSRTextForeColor, &TMedview::SetNSRTextForeColor).Default(int64_t(clNone)).Idents(&ColorIdent, &IdentColor)
     .Int("BackColorPopup", &TMedview::BackColorPopup, &TMedview::SetBackColorPopup).Default(int64_t(clNone)).Idents(&ColorIdent, &IdentColor)
     .Event("OnHotspotClicked", &TMedview::OnHotspotClicked)
     .Event("OnTopicChanging", &TMedview::OnTopicChanging);
}

TMedview::TMedview(TComponent* owner) : TCustomControl(owner) {
    // Keeps the position and sets a 320 by 240 default size.
    SetBounds(Left(), Top(), 320, 240);
    nsr_ = new TRichText(this);
    nsr_->SetParent(this);
    // nsr_ stays hidden until a topic with NSR text is shown.
    nsr_->Hide();
    sr_ = new TRichText(this);
    sr_->SetParent(this);
    for (TRichText* t : {nsr_, sr_}) {
        SetTextMargins(*t);
        // A click on the topic beside a hotspot closes an open pop-up.
        t->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ClosePopup(); };
    }
    popup_ = new TMVPopup(this);
    popup_->SetParent(this);
    popup_->Hide();
    SetColor(clWhite);
}

TMedview::~TMedview() { Destroying(); }

// The old title is released before LoadTitle runs, so if loading throws, the viewer is left with
// no title, no topic and the new name.
void TMedview::SetMediaViewTitle(const std::string& fileName) {
    ClosePopup();
    title_.reset();
    titleName_ = fileName;
    topicIndex_ = -1;
    for (TRichText* t : {nsr_, sr_}) t->ClearText();
    nsr_->Hide();
    nsrHeight_ = 0;
    Invalidate();
    std::unique_ptr<TMVTitle> title = LoadTitle(fileName);
    SetTitle(std::move(title), fileName);
}

// topicIndex_ -1 means no topic until SetTopicIndex or ShowTopic; fonts and colors come from the
// new title.
void TMedview::SetTitle(std::unique_ptr<TMVTitle> title, const std::string& name) {
    ClosePopup();
    title_ = std::move(title);
    titleName_ = name;
    topicIndex_ = -1;
    for (TRichText* t : {nsr_, sr_}) t->ClearText();
    nsr_->Hide();
    nsrHeight_ = 0;
    ApplyFonts();
    ApplyColors();
    LayOutRegions();
    Invalidate();
}

// Hands out the sr_ window handle as a 32-bit value, or 0 without a title; FromDisplayHandle maps
// it back and accepts only the sr_ of a viewer that has a title.
int32_t TMedview::lpMVSR() { return title_ ? static_cast<int32_t>(sr_->Handle()) : 0; }

TMedview* TMedview::FromDisplayHandle(int32_t mv) {
    if (mv == 0) return nullptr;
    auto* text = dynamic_cast<TRichText*>(TWinControl::FindControl(static_cast<THandle>(mv)));
    auto* viewer = text ? dynamic_cast<TMedview*>(text->Parent()) : nullptr;
    return viewer && viewer->title_ && viewer->sr_ == text ? viewer : nullptr;
}

// Out of range, negative or without a title gives nullptr.
const TMVTopic* TMedview::Topic(int index) const {
    return title_ && index >= 0 && index < title_->Count() ? title_->Topic(index) : nullptr;
}

const std::string& TMedview::TopicData() const {
    const TMVTopic* t = Topic(topicIndex_);
    return t ? t->TopicData : kNoTopic.TopicData;
}

// Pictures in the markup load from the title's folder, so a title must be set whenever the markup
// holds a picture.
void TMedview::LoadMarkup(TRichText& text, const std::string& markup) {
    text.BeginUpdate();
    text.ClearText();
    text.InsertMarkup(0, markup);
    for (int i = 0; i < text.Count(); ++i)
        if (auto* picture = dynamic_cast<TMVPicture*>(text.Items(i)->FindControl())) picture->LoadPicture(title_->Folder);
    text.EndUpdate();
}

// Throws before anything changes when the index names no topic.
void TMedview::SetTopicIndex(int index) {
    const TMVTopic* topic = Topic(index);
    if (!topic) throw EInvalidOperation(Format("TMedview.SetTopicIndex: No topic %d", index));
    // Someone on the keyboard keeps a mark to go on from: the old topic's hotspot goes with it,
    // and the change may disable the button that caused it.
    TWinControl* top = TopLevel();
    const bool keyed = top->KeyItem() != nullptr;
    ClosePopup();
    topicIndex_ = index;
    LoadMarkup(*nsr_, topic->NSR);
    LoadMarkup(*sr_, topic->Body);
    // Visibility has to be set before LayOutRegions, which sizes nsr_ only when it is visible.
    nsr_->SetVisible(!topic->NSR.empty());
    ApplyColors();
    LayOutRegions();
    Invalidate();
    // The program reads TopicIndex and TopicData of the topic being entered from here, and its
    // history relies on hearing of the change before the assignment returns.
    OnTopicChanging(this, index);
    // If the key mark was lost or can no longer take focus, it moves to the first hotspot that
    // can.
    if (TControl* item = top->KeyItem(); keyed && (!item || !item->CanKeyFocus()))
        if (THotspot* first = FirstHotspot()) top->SetKeyItem(first);
}

void TMedview::ShowTopic(const std::string& context) {
    // Without a title every name is reported as not found.
    const int index = title_ ? title_->IndexOf(context) : -1;
    if (index < 0) throw EInvalidOperation(Format("TMedview.ShowTopic: Topic \"%s\" not found", context));
    if (title_->Topic(index)->Popup)
        ShowPopup(index);
    else
        SetTopicIndex(index);
}

void TMedview::ShowPopup(int index) {
    const TMVTopic* topic = Topic(index);
    if (!topic) return;
    popupTopic_ = index;
    TRichText* text = popup_->text;
    // When the topic has NSR text it comes first, joined to the body by a separator tag.
    std::string markup = topic->NSR.empty() ? topic->Body : topic->NSR + " <#hrt#> " + topic->Body;
    LoadMarkup(*text, markup);
    text->SetColor(backColorPopup_ != clNone ? backColorPopup_ : title_->PopupColor);
    // For a viewer 300 wide: min(380, 300 - 8) = 292, never below 40.
    const int width = std::max(40, std::min(kPopupMaxWidth, ClientWidth() - 2 * kPopupEdge));
    // The width is set first so the text wraps at it before its content height is measured.
    popup_->SetBounds(popup_->Left(), popup_->Top(), width, popup_->Height() > 0 ? popup_->Height() : 40);
    // Content 100 high gives 100 + 6 + 2 = 108, capped at the client height less both edges but at
    // least 40.
    const int height = std::min(text->ContentHeight() + kPopupPadding + 2, std::max(40, ClientHeight() - 2 * kPopupEdge));
    // Shown by the program without a hotspot to stand by: centred near the top of the viewer.
    popup_->SetBounds((ClientWidth() - width) / 2, std::min(ClientHeight() / 6, std::max(0, ClientHeight() - height)), width, height);
    popup_->BringToFront();
    popup_->Show();
}

THotspot* TMedview::FirstHotspot() const {
    // Searched in the order pop-up, nsr_, sr_; the first hotspot that can take key focus wins.
    for (TRichText* text : {popup_->text, nsr_, sr_})
        for (int i = 0; i < text->ControlCount(); ++i)
            if (auto* hotspot = dynamic_cast<THotspot*>(text->Controls(i)); hotspot && hotspot->CanKeyFocus()) return hotspot;
    return nullptr;
}

bool TMedview::PopupShowing() const { return popup_->Visible(); }

TRichText* TMedview::PopupText() const { return popup_->text; }

void TMedview::ClosePopup() {
    // Nothing happens when no pop-up is showing.
    if (!popup_ || !popup_->Visible()) return;
    popup_->Hide();
    popupTopic_ = -1;
}

void TMedview::HotspotClicked(THotspot* hotspot, bool byKey) {
    TPendingClick click;
    click.ByKey = byKey;
    click.Type = hotspot->HotspotType;
    click.Command = hotspot->Command;
    const TPoint origin = hotspot->Parent() ? hotspot->Parent()->ClientToScreen({0, 0}) : TPoint{};
    const TPoint mine = ClientToScreen({0, 0});
    // The hotspot's bounds are moved from its parent's coordinates into the viewer's client
    // coordinates.
    click.Bounds = hotspot->BoundsRect().Offset(origin.X - mine.X, origin.Y - mine.Y);
    click.InPopup = hotspot->Parent() == popup_->text;
    // Data is the hotspot's position among its text's child controls.
    if (auto* text = dynamic_cast<TRichText*>(hotspot->Parent())) click.Data = text->IndexOfControl(hotspot);
    pending_.push_back(std::move(click));
    // Only the first click of a batch posts the message; one message handles every click queued
    // until then.
    if (pending_.size() == 1 && Application()) Application()->PostMessage(Handle(), kMsgHotspotClicks);
}

void TMedview::HandlePendingClicks() {
    std::vector<TPendingClick> clicks;
    // Clicks raised while these are handled go to a fresh pending_ and post a new message.
    clicks.swap(pending_);
    for (const TPendingClick& click : clicks) {
        bool cancel = false;
        keyClickPoint_.reset();
        // For a keyed click the hotspot's centre stands in for a mouse point; the guard clears it
        // when the handler returns or throws.
        if (click.ByKey) keyClickPoint_ = TPoint{(click.Bounds.Left + click.Bounds.Right) / 2, (click.Bounds.Top + click.Bounds.Bottom) / 2};
        {
            TScopeExit forget([&] { keyClickPoint_.reset(); });
            OnHotspotClicked(this, click.Type, click.Data, cancel);
        }
        // Only type 1 is a jump the viewer carries out; other types are left to the handler.
        if (click.Type != 1) {
            // An action from a pop-up ends the pop-up once the program has asked where it was.
            if (click.InPopup) ClosePopup();
            continue;
        }
        // The handler can cancel the jump by setting cancel.
        if (cancel) continue;
        const int index = title_ ? title_->IndexOf(click.Command) : -1;
        if (index < 0) {
            // A broken jump is the title's fault: the user hears of it and the topic stays.
            throw EInvalidOperation(Format("TMedview.ShowTopic: Topic \"%s\" not found", click.Command));
        }
        if (title_->Topic(index)->Popup) {
            ShowPopup(index);
            // Below its hotspot, or above it when there is no room below; always inside the viewer.
            const int w = popup_->Width(), h = popup_->Height();
            // With a viewer 300 wide and a pop-up 292 wide: clamp(left, 4, max(4, 300 - 292 - 4))
            // puts the pop-up at x 4.
            int x = std::clamp(click.Bounds.Left, kPopupEdge, std::max(kPopupEdge, ClientWidth() - w - kPopupEdge));
            int y = click.Bounds.Bottom + kPopupEdge;
            // No room below: the pop-up goes above the hotspot, then is clamped into the viewer.
            if (y + h > ClientHeight()) y = click.Bounds.Top - h - kPopupEdge;
            y = std::clamp(y, 0, std::max(0, ClientHeight() - h));
            popup_->SetBounds(x, y, w, h);
        } else {
            SetTopicIndex(index);
        }
    }
}

void TMedview::WndProc(TMessage& m) {
    // The posted message is taken here and never passed on to the base class.
    if (m.Msg == kMsgHotspotClicks) {
        HandlePendingClicks();
        return;
    }
    TCustomControl::WndProc(m);
}

bool TMedview::GetPointInfo(int x, int y, int flags, TMVPointInfo& info, uint16_t& error) {
    (void)flags;
    error = kMVErrNone;
    if (topicIndex_ < 0) {
        error = kMVErrNoTopic;
        return false;
    }
    // The point is in the scrolling region's coordinates; the viewer's own lie nsrHeight_ lower.
    const TPoint inViewer{x, y + static_cast<int>(std::lround(nsrHeight_))};
    std::vector<TWinControl*> order;
    // Regions are tried top to bottom: an open pop-up, then sr_, then nsr_ when visible.
    if (popup_->Visible()) order.push_back(popup_->text);
    order.push_back(sr_);
    if (nsr_->Visible()) order.push_back(nsr_);
    const TPoint mine = ClientToScreen({0, 0});
    for (TWinControl* region : order) {
        const TPoint origin = region->ClientToScreen({0, 0});
        const TPoint p{inViewer.X - (origin.X - mine.X), inViewer.Y - (origin.Y - mine.Y)};
        if (!region->ClientRect().Contains(p)) continue;
        // Child controls are searched from the last to the first.
        for (int i = region->ControlCount() - 1; i >= 0; --i) {
            auto* hotspot = dynamic_cast<THotspot*>(region->Controls(i));
            if (!hotspot || !hotspot->Visible() || !hotspot->BoundsRect().Contains(p)) continue;
            // The command is cut at its first NUL, then to BufferCapacity when that is not
            // negative.
            std::string text = hotspot->Command.substr(0, hotspot->Command.find('\0'));
            if (info.BufferCapacity >= 0 && text.size() > size_t(info.BufferCapacity)) text.resize(size_t(info.BufferCapacity));
            info.Text = std::move(text);
            return true;
        }
        // The region on top answers for its area, with or without a hotspot there.
        return false;
    }
    return false;
}

int TMedview::Realize(int flags, uint16_t& error) {
    (void)flags;
    error = kMVErrNone;
    // Returns 1 after laying out again, or 0 with kMVErrNoTopic or kMVErrNoRoom.
    if (topicIndex_ < 0) {
        error = kMVErrNoTopic;
        return 0;
    }
    if (ClientWidth() <= 0 || ClientHeight() <= 0) {
        error = kMVErrNoRoom;
        return 0;
    }
    LayOutRegions();
    return 1;
}

TPoint TMedview::GetScrollSizes() {
    if (topicIndex_ < 0) return {};
    const int width = ClientWidth();
    int right = ItemsRight(*sr_);
    if (nsr_->Visible()) right = std::max(right, ItemsRight(*nsr_));
    // Width 300 with items reaching 310: 310 + 12 - 300 = 22 to scroll; content 500 in a 400-high
    // sr_: 500 + 10 - 400 = 110.
    const int needX = std::max(0, right + kMarginX - width);
    const int needY = std::max(0, sr_->ContentHeight() + kBottomRoom - sr_->Height());
    return {needX, needY};
}

void TMedview::LayOutRegions() {
    if (!nsr_ || !sr_) return;
    const int w = ClientWidth(), h = ClientHeight();
    int nsrHeight = 0;
    if (nsr_->Visible()) {
        // nsr_ first gets the full width, at least 1 high, so its content height is measured at
        // that width.
        nsr_->SetBounds(0, 0, w, std::max(1, nsr_->Height()));
        nsrHeight = nsr_->ContentHeight() + kMarginTop;
        nsr_->SetBounds(0, 0, w, nsrHeight);
    }
    // Kept for GetPointInfo, which shifts points from the scrolling region by it.
    nsrHeight_ = static_cast<float>(nsrHeight);
    sr_->SetBounds(0, nsrHeight, w, std::max(0, h - nsrHeight));
}

void TMedview::Resize() {
    TCustomControl::Resize();
    LayOutRegions();
}

void TMedview::Paint() {
    // The viewer's own area is filled in sr_'s color.
    Canvas().Brush.Color = sr_->Color();
    Canvas().Brush.Style = bsSolid;
    Canvas().FillRect(ClientRect());
}

void TMedview::ApplyFonts() {
    if (!title_) return;
    // All three texts take the title's font name, size and charset; colors are applied again
    // afterwards.
    for (TRichText* t : {nsr_, sr_, popup_->text}) {
        TFont& f = t->Font();
        f.SetName(title_->FontName);
        f.SetSize(title_->FontSize);
        f.SetCharset(static_cast<TFontCharset>(title_->Charset));
    }
    ApplyColors();
}

void TMedview::ApplyColors() {
    const TMVTopic* topic = Topic(topicIndex_);
    const TColor topicColor = topic ? topic->Color : clWhite;
    // nsr_ uses the topic's NSR color, falling back to the topic color; with no topic both are
    // white.
    const TColor topicNSR = topic && topic->NSRColor != clNone ? topic->NSRColor : topicColor;
    sr_->SetColor(backColorSR_ != clNone ? backColorSR_ : topicColor);
    nsr_->SetColor(backColorNSR_ != clNone ? backColorNSR_ : topicNSR);
    nsr_->Font().SetColor(nsrTextForeColor_ != clNone ? nsrTextForeColor_ : clWindowText);
    if (title_) popup_->text->SetColor(backColorPopup_ != clNone ? backColorPopup_ : title_->PopupColor);
    // The viewer's own color follows sr_.
    SetColor(sr_->Color());
}

void TMedview::SetBackColorSR(TColor c) {
    // Each setter applies the colors at once.
    backColorSR_ = c;
    ApplyColors();
}

void TMedview::SetBackColorNSR(TColor c) {
    backColorNSR_ = c;
    ApplyColors();
}

void TMedview::SetNSRTextForeColor(TColor c) {
    nsrTextForeColor_ = c;
    ApplyColors();
}

void TMedview::SetBackColorPopup(TColor c) {
    backColorPopup_ = c;
    ApplyColors();
}

void RegisterMedviewClasses() {
    // Title and hotspot classes are registered together with the viewer.
    RegisterTitleClasses();
    RegisterHotspotClasses();
    RegisterClasses({TMedview::StaticClass()});
}

}  // namespace qva
