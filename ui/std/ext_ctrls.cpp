/*
 * Defines the streaming tables and the behaviour of five layout controls: a bevelled panel, an
 * image, a pen-and-brush shape, a bevel and a splitter. Property setters skip a value equal to the
 * stored one. They then repaint, recompute the panel's frame, or rerun the image's PictureChanged,
 * which resizes the image and decides whether it is opaque. A shape's pen and brush wrappers
 * report changes through OnChange, which the shape's constructor wires to Invalidate. A splitter
 * drag runs MouseDown to find the neighbour and record limits, MouseMove to resize it and realign
 * the parent, and MouseUp to end the drag and fire OnMoved.
 */
#include "core/class_registry.h"
#include "ui/std/ext_ctrls.h"

#include <algorithm>

namespace qva {

// Each list names the enumerators in their declared order, matching the enums declared in
// ext_ctrls.h.
QVA_DEFINE_ENUM_INFO(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame")
QVA_DEFINE_ENUM_INFO(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                     "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask",
                     "pmXor", "pmNotXor")
QVA_DEFINE_ENUM_INFO(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
                     "bsCross", "bsDiagCross")
QVA_DEFINE_ENUM_INFO(TPanelBevel, "bvNone", "bvLowered", "bvRaised", "bvSpace")
QVA_DEFINE_ENUM_INFO(TShapeType, "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle")
QVA_DEFINE_ENUM_INFO(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer")
QVA_DEFINE_ENUM_INFO(TBevelStyle, "bsLowered", "bsRaised")

namespace {
// Colours of pens and brushes are written by name where they have one ("clBtnFace").
std::optional<std::string> ColorName(int64_t v) { return ColorToIdent(static_cast<TColor>(v)); }
// Inverse of ColorName for the Idents hook: an identifier that IdentToColor knows becomes its
// colour widened to int64_t, and any other identifier yields nullopt.
std::optional<int64_t> NamedColor(std::string_view ident) {
    if (auto c = IdentToColor(ident)) return *c;
    return std::nullopt;
}

// Reads the control style once, includes each flag and writes the result back in one
// SetControlStyle call; flags already set stay, and none is removed.
void AddStyle(TControl* c, std::initializer_list<TControlStyleFlag> flags) {
    auto s = c->ControlStyle();
    for (auto f : flags) s.Include(f);
    c->SetControlStyle(s);
}
}  // namespace

// ---- TPanel -----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TPanel) {
    // Each Default equals the member initializer in ext_ctrls.h and what the constructor sets, so
    // a change to one has to be made to the other too.
    c.Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter)
     .Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone)
     .Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised)
     .Int("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1)
     .Int("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0)
     .Enum("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle).Default(bsNone)
     .Bool("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint).Default(true)
     .Bool("Locked", &TPanel::Locked, &TPanel::SetLocked).Default(false);
}

// csAcceptsControls lets the panel hold child controls; the bounds give a 185 by 41 panel at the
// parent's origin.
TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    AddStyle(this, {csAcceptsControls, csOpaque, csReplicatable});
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

// Alignment affects only the caption, so a repaint is enough and the frame stays as it is.
void TPanel::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

// Bevels change the client area through AdjustClientRect, so both bevel setters go through
// BordersChanged rather than a plain repaint.
void TPanel::SetBevelInner(TPanelBevel b) {
    if (b == bevelInner_) return;
    bevelInner_ = b;
    BordersChanged();
}

void TPanel::SetBevelOuter(TPanelBevel b) {
    if (b == bevelOuter_) return;
    bevelOuter_ = b;
    BordersChanged();
}

// The width is kept between 1 and kMaxWindowCoord, so 0 becomes 1; a bevel is hidden only by
// setting it to bvNone.
void TPanel::SetBevelWidth(int w) {
    w = std::clamp(w, 1, kMaxWindowCoord);
    if (w == bevelWidth_) return;
    bevelWidth_ = w;
    BordersChanged();
}

void TPanel::SetBorderWidth(int w) {
    // Unlike BevelWidth, the border may be 0, which adds no inset and paints no band.
    w = std::clamp(w, 0, kMaxWindowCoord);
    if (w == borderWidth_) return;
    borderWidth_ = w;
    BordersChanged();
}

// Any style other than bsNone is stored as bsSingle, so HasClientEdge only ever sees those two
// values.
void TPanel::SetBorderStyle(TBorderStyle s) {
    if (s != bsNone) s = bsSingle;
    if (s == borderStyle_) return;
    borderStyle_ = s;
    BordersChanged();
}

// Single funnel for border, bevel and border-style changes, all of which alter the frame or the
// client inset.
void TPanel::BordersChanged() { FrameChanged(); }

// Insets every side by the border width plus one bevel width for each bevel that is not bvNone.
// Example: BorderWidth 2, BevelWidth 1, outer bvRaised and inner bvNone give inset 3, so
// {0,0,185,41} becomes {3,3,182,38}.
void TPanel::AdjustClientRect(TRect& r) const {
    int inset = borderWidth_;
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    r = {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
}

// Draws from the outside in: outer bevel, then a border band in the panel colour, then the inner
// bevel. Each Frame3D call gets the same r, which the fill and the caption then use.
void TPanel::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    // Raised and spaced bevels light the top-left; lowered ones the bottom-right.
    auto bevel = [&](TPanelBevel b) {
        // bvNone draws nothing; every other value draws a frame bevelWidth_ wide.
        if (b == bvNone) return;
        const bool lowered = b == bvLowered;
        Frame3D(c, r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, bevelWidth_);
    };
    bevel(bevelOuter_);
    Frame3D(c, r, Color(), Color(), borderWidth_);
    bevel(bevelInner_);
    c.Brush.Color = Color();
    c.Brush.Style = bsSolid;
    c.FillRect(r);
    // A panel without a caption is finished after the fill.
    if (Caption().empty()) return;
    // A clear brush keeps DrawText from painting a background box over the fill.
    c.Brush.Style = bsClear;
    const int h = c.TextHeight("W");
    // Shrinks r to a band one text line tall, centred vertically. Example: Top 3, Bottom 38 and
    // height 13 give Top (3+38-13)/2 = 14 and Bottom 27.
    r.Top = (r.Top + r.Bottom - h) / 2;
    r.Bottom = r.Top + h;
    // taRightJustify and taCenter map to their own flags; any other alignment draws left.
    const uint32_t align = alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
    if (!Enabled()) {
        // Embossed: a highlight copy one pixel down-right under the shadow-coloured text.
        TRect shifted = r.Offset(1, 1);
        c.Font.SetColor(clBtnHighlight);
        c.DrawText(Caption(), shifted, DT_EXPANDTABS | DT_VCENTER | align);
        // This colour is left set for the DrawText at the end of Paint, which serves both enabled
        // and disabled captions.
        c.Font.SetColor(clBtnShadow);
    }
    c.DrawText(Caption(), r, DT_EXPANDTABS | DT_VCENTER | align);
}

// ---- TImage -----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TImage) {
    // Picture has no setter: it is streamed as an object, and its edits reach the control through
    // picture_.OnChange.
    c.Bool("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false)
     .Bool("Center", &TImage::Center, &TImage::SetCenter).Default(false)
     .Object("Picture", &TImage::Picture)
     .Bool("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false)
     .Bool("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
}

// Hooking OnChange makes any change to the picture rerun PictureChanged, which redoes size,
// opacity and the repaint.
TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
    AddStyle(this, {csReplicatable});
    SetBounds(0, 0, 105, 105);
    picture_.OnChange = [this] { PictureChanged(); };
}

// AutoSize, Center, Stretch and Transparent all rerun PictureChanged, since each can change the
// bounds, the bitmap's transparency or whether the image covers its area.
void TImage::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    PictureChanged();
}

void TImage::SetCenter(bool v) {
    if (v == center_) return;
    center_ = v;
    PictureChanged();
}

void TImage::SetStretch(bool v) {
    if (v == stretch_) return;
    stretch_ = v;
    PictureChanged();
}

void TImage::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    PictureChanged();
}

void TImage::PictureChanged() {
    // AutoSize adopts the picture's size only when both sides are positive, so an empty picture
    // leaves the bounds alone.
    if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    // Opacity is worked out from scratch on each call: csOpaque is cleared, then set again only
    // when the conditions below hold.
    auto s = ControlStyle();
    s.Exclude(csOpaque);
    // Example: a 64 by 64 picture in the default 105 by 105 image stays non-opaque unless Stretch
    // is on; a 200 by 150 picture makes the image opaque as long as Transparent is off.
    if (picture_.Graphic()) {
        // Whenever a graphic is present, the bitmap's own transparency follows the Transparent
        // property.
        picture_.Bitmap().SetTransparent(transparent_);
        // Only a picture that covers the whole control may spare the parent its painting.
        if (!transparent_ && (stretch_ || (picture_.Width() >= Width() && picture_.Height() >= Height()))) s.Include(csOpaque);
    }
    SetControlStyle(s);
    Invalidate();
}

// Stretch fills the client area; otherwise the picture keeps its natural size, placed at the
// top-left or centred.
TRect TImage::DestRect() const {
    if (stretch_) return ClientRect();
    const int w = picture_.Width(), h = picture_.Height();
    // Centring can give negative offsets. A 200-wide picture in a 105-wide client starts at
    // (105-200)/2 = -47, so it is cut off on both sides.
    if (center_) return Bounds((ClientWidth() - w) / 2, (ClientHeight() - h) / 2, w, h);
    return {0, 0, w, h};
}

void TImage::Paint() {
    const TBitmap* bmp = picture_.Graphic();
    // Nothing is drawn when there is no graphic or the bitmap is empty.
    if (!bmp || bmp->Empty()) return;
    const TRect d = DestRect();
    // A destination of the bitmap's own size is drawn one to one; only a destination of another
    // size is scaled.
    if (d.Width() == bmp->Width() && d.Height() == bmp->Height())
        Canvas().Draw(d.Left, d.Top, *bmp);
    else
        Canvas().StretchDraw(d, *bmp);
}

// ---- TShape -----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TGraphicsPen) {
    c.Int("Color", &TGraphicsPen::Color, &TGraphicsPen::SetColor).Default(int64_t(clBlack)).Idents(&ColorName, &NamedColor)
     .Enum("Mode", &TGraphicsPen::Mode, &TGraphicsPen::SetMode).Default(pmCopy)
     .Enum("Style", &TGraphicsPen::Style, &TGraphicsPen::SetStyle).Default(psSolid)
     .Int("Width", &TGraphicsPen::Width, &TGraphicsPen::SetWidth).Default(1);
}

// Copies the whole pen from another TGraphicsPen and calls OnChange once, even when nothing
// differs; any other source goes to TPersistent::Assign.
void TGraphicsPen::Assign(const TPersistent* source) {
    if (auto* p = dynamic_cast<const TGraphicsPen*>(source)) {
        pen_ = p->pen_;
        if (OnChange) OnChange();
        return;
    }
    TPersistent::Assign(source);
}

QVA_DEFINE_CLASS(TGraphicsBrush) {
    c.Int("Color", &TGraphicsBrush::Color, &TGraphicsBrush::SetColor).Default(int64_t(clWhite)).Idents(&ColorName, &NamedColor)
     .Enum("Style", &TGraphicsBrush::Style, &TGraphicsBrush::SetStyle).Default(bsSolid);
}

void TGraphicsBrush::SetColor(TColor c) {
    // Because of this early return, setting the colour a bsClear brush already has leaves the
    // brush hollow.
    if (c == brush_.Color) return;
    brush_.Color = c;
    // Setting a colour on a hollow brush makes it solid, as the platform's brush does.
    if (brush_.Style == bsClear) brush_.Style = bsSolid;
    Changed();
}

void TGraphicsBrush::SetStyle(TBrushStyle s) {
    if (s == brush_.Style) return;
    brush_.Style = s;
    Changed();
}

void TGraphicsBrush::Assign(const TPersistent* source) {
    // Copies the whole brush, style included, and notifies even when nothing differs; other source
    // kinds fall through to the base.
    if (auto* b = dynamic_cast<const TGraphicsBrush*>(source)) {
        brush_ = b->brush_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

QVA_DEFINE_CLASS(TShape) {
    c.Object("Brush", &TShape::Brush)
     .Object("Pen", &TShape::Pen)
     .Enum("Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
}

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
    AddStyle(this, {csReplicatable});
    SetBounds(0, 0, 65, 65);
    // Both wrappers repaint the shape on change, so edits made through Pen() and Brush() show
    // without further calls.
    pen_.OnChange = [this] { Invalidate(); };
    brush_.OnChange = [this] { Invalidate(); };
}

void TShape::SetShape(TShapeType s) {
    if (s == shape_) return;
    shape_ = s;
    Invalidate();
}

void TShape::Paint() {
    TCanvas& c = Canvas();
    // The canvas takes copies of the pen and brush; the figure's box is then sized from the pen
    // width.
    c.Pen = pen_.Value();
    c.Brush = brush_.Value();
    const int pw = pen_.Width();
    // Example: 65 by 65 with pen width 3 gives x = y = 1 and w = h = 63, so the rectangle runs
    // from 1 to 64.
    int x = pw / 2, y = x;
    int w = Width() - pw + 1, h = Height() - pw + 1;
    // A zero-width pen ends with the same box as a one-pixel pen: 65 - 0 + 1 = 66 drops to 65.
    if (pw == 0) {
        --w;
        --h;
    }
    const int s = std::min(w, h);
    // The square kinds centre an s by s box along the longer side. Example: 100 by 60 with pen
    // width 1 gives s = 60; x moves by 20 and w = h = 60.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (shape_) {
        case stRectangle:
        case stSquare: c.Rectangle(x, y, x + w, y + h); break;
        case stRoundRect:
        // Corner size comes from s, the shorter side, for stRoundRect as well; s = 60 gives 15 by
        // 15 corners.
        case stRoundSquare: c.RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
        case stEllipse:
        case stCircle: c.Ellipse(x, y, x + w, y + h); break;
    }
}

// ---- TBevel -----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TBevel) {
    c.Enum("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox)
     .Enum("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    AddStyle(this, {csReplicatable});
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape s) {
    if (s == shape_) return;
    shape_ = s;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle s) {
    if (s == style_) return;
    style_ = s;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas& c = Canvas();
    // The pen is reset to one-pixel solid copy lines on each paint, so the drawing does not depend
    // on what earlier painting left on the canvas.
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    // c1 paints the top and left edges and c2 the bottom and right: shadow then highlight for
    // bsLowered, the reverse for bsRaised.
    TColor c1 = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor c2 = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    const int w = Width(), h = Height();
    // Draws the top-left pair in c1 and the bottom-right pair in c2; the two polylines meet at the
    // corners (l,b) and (r,t).
    auto rect = [&](int l, int t, int r, int b) {
        c.Pen.Color = c1;
        c.Polyline({{l, b}, {l, t}, {r, t}});
        c.Pen.Color = c2;
        c.Polyline({{r, t}, {r, b}, {l, b}});
    };
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        c.Pen.Color = color;
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    switch (shape_) {
        // w - 1 and h - 1 are the last pixel column and row, so the box follows the control's
        // edges.
        case bsBox: rect(0, 0, w - 1, h - 1); break;
        case bsFrame: {
            // An etched frame: the second colour offset by a pixel under the first.
            const TColor first = c1;
            // The first frame is drawn all in c2 and the second all in the original c1;
            // overwriting these locals affects only this paint.
            c1 = c2;
            rect(1, 1, w - 1, h - 1);
            c1 = c2 = first;
            rect(0, 0, w - 2, h - 2);
            break;
        }
        // Each line shape is a pair of adjacent one-pixel lines with c1 first: rows 0 and 1 at the
        // top, rows h-2 and h-1 at the bottom, and the same for columns on the sides.
        case bsTopLine:
            line(c1, 0, 0, w, 0);
            line(c2, 0, 1, w, 1);
            break;
        case bsBottomLine:
            line(c1, 0, h - 2, w, h - 2);
            line(c2, 0, h - 1, w, h - 1);
            break;
        case bsLeftLine:
            line(c1, 0, 0, 0, h);
            line(c2, 1, 0, 1, h);
            break;
        case bsRightLine:
            line(c1, w - 2, 0, w - 2, h);
            line(c2, w - 1, 0, w - 1, h);
            break;
        // A spacer only takes up layout space and draws nothing.
        case bsSpacer: break;
    }
}

// ---- TSplitter --------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TSplitter) {
    using S = TSplitter;
    // The casts select the Align, SetAlign, Cursor and SetCursor members with exactly these
    // signatures, so each property binds to that getter and setter pair.
    c.Enum("Align", static_cast<TAlign (S::*)() const>(&S::Align), static_cast<void (S::*)(TAlign)>(&S::SetAlign)).Default(alLeft)
     .Bool("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false)
     .Int("Cursor", static_cast<TCursor (S::*)() const>(&S::Cursor), static_cast<void (S::*)(TCursor)>(&S::SetCursor)).Default(crHSplit)
       .Idents(&CursorToIdent, &IdentToCursor)
     .Int("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30)
     .Event("OnMoved", &TSplitter::OnMoved);
}

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    // A 3 by 100 bar aligned left with the horizontal-split cursor; the Align and Cursor defaults
    // registered above match these values.
    SetAlign(alLeft);
    SetBounds(0, 0, 3, 100);
    SetCursor(crHSplit);
    SetColor(clBtnFace);
}

void TSplitter::SetBeveled(bool v) {
    if (v == beveled_) return;
    beveled_ = v;
    Invalidate();
}

void TSplitter::Paint() {
    TCanvas& c = Canvas();
    // Fills the bar with its colour; a bevelled bar also gets a highlight frame and a shadow frame
    // two pixels apart.
    c.Brush.Color = Color();
    c.Brush.Style = bsSolid;
    c.FillRect(ClientRect());
    if (!beveled_) return;
    TRect r = ClientRect();
    // The frame is pushed 2 pixels past the bar's ends and pulled 1 pixel in across it, so only
    // its long sides show. Example: for a 3-wide left bar, r is {1,-2,2,102}; the highlight lands
    // on column 2 and the shadow on column 0.
    r = Horizontal() ? TRect{r.Left + 1, r.Top - 2, r.Right - 1, r.Bottom + 2} : TRect{r.Left - 2, r.Top + 1, r.Right + 2, r.Bottom - 1};
    c.Brush.Color = clBtnHighlight;
    c.FrameRect(r.Offset(1, 1));
    c.Brush.Color = clBtnShadow;
    c.FrameRect(r.Offset(-1, -1));
}

TControl* TSplitter::FindNeighbour() const {
    // Returns the first match in the parent's Controls order, or nullptr without a parent.
    // Example: for an alLeft splitter at Left 120, a visible alLeft control at Left 0 with Width
    // 120 touches it. An alignment other than the four sides never matches.
    TWinControl* p = Parent();
    if (!p) return nullptr;
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        const bool touches = Align() == alLeft     ? c->Left() + c->Width() == Left()
                             : Align() == alRight  ? c->Left() == Left() + Width()
                             : Align() == alTop    ? c->Top() + c->Height() == Top()
                             : Align() == alBottom ? c->Top() == Top() + Height()
                                                   : false;
        if (touches) return c;
    }
    return nullptr;
}

int TSplitter::SizeFor(TPoint screenPoint) const {
    // delta is measured in screen coordinates from the press point. For alLeft or alTop the
    // control grows with it; for alRight or alBottom it shrinks. Example: start 120 and a drag of
    // +50 on alLeft give 170, cut to maxSize_ if that is 150.
    const int delta = Horizontal() ? screenPoint.X - downPos_.X : screenPoint.Y - downPos_.Y;
    int size = (Align() == alLeft || Align() == alTop) ? startSize_ + delta : startSize_ - delta;
    // The space beyond the splitter keeps MinSize too, so a drag never squeezes the rest away.
    size = std::min(size, maxSize_);
    // max is applied last, so MinSize wins when maxSize_ has fallen below it.
    return std::max(size, minSize_);
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    // Only a left press with a touching neighbour starts a drag. Otherwise control_ stays null,
    // and MouseMove and MouseUp do nothing.
    if (button != TMouseButton::Left) return;
    control_ = FindNeighbour();
    if (!control_) return;
    // The press is stored in screen coordinates because the splitter itself moves when the parent
    // realigns during the drag.
    downPos_ = ClientToScreen({x, y});
    startSize_ = Horizontal() ? control_->Width() : control_->Height();
    TWinControl* p = Parent();
    TRect area = p->ClientRect();
    // The parent's AdjustClientRect removes its own insets, such as a panel's bevels, from the
    // space being shared out.
    p->AdjustClientRect(area);
    // used sums every visible control aligned to the sides of the drag axis, the splitter and the
    // neighbour included.
    int used = 0;
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (!c->Visible()) continue;
        if (Horizontal() && (c->Align() == alLeft || c->Align() == alRight)) used += c->Width();
        if (!Horizontal() && (c->Align() == alTop || c->Align() == alBottom)) used += c->Height();
    }
    // The neighbour's start size is added back because used counted it. Example: an area 600 wide,
    // used 120 + 3 and MinSize 30 give maxSize_ = 600 - 123 - 30 + 120 = 567, which leaves 600 -
    // 567 - 3 = 30 for the rest.
    maxSize_ = (Horizontal() ? area.Width() : area.Height()) - used - minSize_ + startSize_;
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!control_) return;
    const int size = SizeFor(ClientToScreen({x, y}));
    if (Horizontal()) {
        // A right-aligned control grows leftwards; alignment puts it back against the edge.
        const int left = Align() == alRight ? control_->Left() + control_->Width() - size : control_->Left();
        control_->SetBounds(left, control_->Top(), size, control_->Height());
    } else {
        const int top = Align() == alBottom ? control_->Top() + control_->Height() - size : control_->Top();
        control_->SetBounds(control_->Left(), top, control_->Width(), size);
    }
    // Realign lets alignment lay out the parent's controls again around the new size.
    if (Parent()) Parent()->Realign();
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    // The drag ends on a left release. control_ is cleared before OnMoved, and OnMoved fires only
    // when the final size differs from the size at the press.
    if (!control_ || button != TMouseButton::Left) return;
    const int before = startSize_;
    const int after = Horizontal() ? control_->Width() : control_->Height();
    control_ = nullptr;
    if (after != before) OnMoved(this);
}

void RegisterExtControlClasses() {
    // Form classes are registered first, then the five controls of this file.
    RegisterFormClasses();
    RegisterClasses({TPanel::StaticClass(), TImage::StaticClass(), TShape::StaticClass(), TBevel::StaticClass(),
                     TSplitter::StaticClass()});
}

}  // namespace qva
