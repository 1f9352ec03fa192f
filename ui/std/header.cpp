/*
 * Implements a header of sections whose captions come from the sections_ string list and whose
 * widths live in the parallel widths_ vector, which Widths() fits to the list's count on each use,
 * giving new sections a width that fits their caption. SectionRect adds widths left to right from
 * the border inset, and the last section stretches to the right edge. A left press near a
 * section's right edge starts a drag kept in sizing_; mouse moves set that width after OnSizing,
 * and release fires OnSized. Because Sections is not stored, the form file keeps the sections as a
 * list of width and caption pairs.
 */
#include "ui/std/header.h"

#include "core/class_registry.h"
#include "core/filer.h"
#include "core/reader.h"
#include "core/writer.h"

#include <algorithm>

namespace qva {

namespace {
constexpr int kGrip = 2;         // how near a section's right edge a press starts a drag
constexpr int kTextIndent = 4;
}  // namespace

QVA_DEFINE_CLASS(THeader) {
    c.Bool("AllowResize", &THeader::AllowResize, &THeader::SetAllowResize).Default(true)
     .Enum("BorderStyle", &THeader::BorderStyle, &THeader::SetBorderStyle).Default(bsSingle)
     .Strings("Sections", &THeader::sections_).Stored(false)
     .Event("OnSizing", &THeader::OnSizing)
     .Event("OnSized", &THeader::OnSized);
}

THeader::THeader(TComponent* owner) : TCustomControl(owner), sections_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 250, 25);
    SetColor(clBtnFace);
    sections_->OnChange = [this](TObject*) { SectionsChanged(); };
}

void THeader::DefineProperties(TFiler& filer) {
    TCustomControl::DefineProperties(filer);
    // The sections with their widths, a width and a caption each.
    filer.DefineProperty(
        "InternalSections",
        [this](TReader& r) {
            // Each string closes a section and takes the integer read just before it; a string
            // with none gets -1. Example: 80, "Name", "Size" gives Name a width of 80 and Size its
            // default.
            std::vector<std::pair<std::string, int>> read;
            r.ReadListBegin();
            int width = -1;
            while (!r.EndOfList()) {
                if (r.NextValue() == vaString || r.NextValue() == vaLString) {
                    read.push_back({r.ReadString(), width});
                    width = -1;
                } else {
                    width = static_cast<int>(r.ReadInteger());
                }
            }
            r.ReadListEnd();
            sections_->Clear();
            for (auto& [text, w] : read) sections_->Add(text);
            // Widths() here grows the vector to the new sections with default widths, which the
            // read widths then replace.
            std::vector<int>& widths = Widths();
            for (size_t i = 0; i < read.size(); ++i)
                if (read[i].second >= 0) widths[i] = std::min(read[i].second, kMaxWindowCoord);  // a negative width keeps the default
        },
        [this](TWriter& w) {
            // Each width is written before its caption, the order the reader pairs them in.
            w.WriteListBegin();
            const std::vector<int>& widths = Widths();
            for (int i = 0; i < sections_->Count(); ++i) {
                w.WriteInteger(widths[static_cast<size_t>(i)]);
                w.WriteString(sections_->Strings(i));
            }
            w.WriteListEnd();
        },
        sections_->Count() > 0);
}

int THeader::DefaultWidth(const std::string& text) const {
    TCanvas measure;
    measure.Font = const_cast<THeader*>(this)->Font();
    // Example: a caption 40 pixels wide gets a section 50 wide.
    return measure.TextWidth(text) + 2 * kTextIndent + 2;
}

std::vector<int>& THeader::Widths() const {
    // Widths follow their sections by position; new sections fit their captions. The sections may
    // change unannounced (a form file's Sections are read inside an update), so every use checks.
    const size_t n = static_cast<size_t>(sections_->Count());
    const size_t old = widths_.size();
    // Only a change in count is seen: a shrink cuts widths from the end, a growth gives only the
    // new positions defaults, and existing positions keep their widths.
    if (old != n) {
        widths_.resize(n);
        for (size_t i = old; i < n; ++i) widths_[i] = DefaultWidth(sections_->Strings(static_cast<int>(i)));
    }
    return widths_;
}

void THeader::SectionsChanged() {
    // Called for its side effect of fitting the widths to the new count.
    Widths();
    Invalidate();
}

int THeader::SectionWidth(int index) const {
    const std::vector<int>& widths = Widths();
    if (index < 0 || index >= static_cast<int>(widths.size())) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return widths[static_cast<size_t>(index)];
}

void THeader::SetSectionWidth(int index, int width) {
    // Called only for its range check, which throws before anything is written.
    SectionWidth(index);
    Widths()[static_cast<size_t>(index)] = std::clamp(width, 0, kMaxWindowCoord);
    Invalidate();
}

void THeader::SetBorderStyle(TBorderStyle s) {
    // Any style other than bsNone is kept as bsSingle.
    borderStyle_ = s == bsNone ? bsNone : bsSingle;
    Invalidate();
}

TRect THeader::SectionRect(int index) const {
    const std::vector<int>& widths = Widths();
    if (index < 0 || index >= static_cast<int>(widths.size())) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    const int in = Inset();
    int x = in;
    for (int i = 0; i < index; ++i) x += widths[static_cast<size_t>(i)];
    const bool last = index == static_cast<int>(widths.size()) - 1;
    // Example: inset 1, widths 50, 60, 70 and a header 250 wide give section 1 the span 51 to 111
    // and the last section 111 to 249.
    const int right = last ? std::max(x + widths[static_cast<size_t>(index)], Width() - in) : x + widths[static_cast<size_t>(index)];
    return {x, in, right, Height() - in};
}

int THeader::SizingSectionAt(TPoint p) const {
    // No drag starts with AllowResize off or from a point above or below the header.
    if (!allowResize_ || p.Y < 0 || p.Y >= Height()) return -1;
    int x = Inset();
    // From the right: of two edges in reach, the later section's wins, so a zero-width one can grow.
    int found = -1;
    const std::vector<int>& widths = Widths();
    for (size_t i = 0; i < widths.size(); ++i) {
        x += widths[i];
        if (p.X >= x - kGrip && p.X <= x + kGrip) found = static_cast<int>(i);
    }
    return found;
}

void THeader::Paint() {
    TCanvas& c = Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    if (borderStyle_ == bsSingle) {
        c.Brush.Color = clWindowFrame;
        c.FrameRect(ClientRect());
    }
    c.Font = Font();
    for (int i = 0; i < sections_->Count(); ++i) {
        TRect r = SectionRect(i);
        // Sections that start past the right edge are not painted, nor any after them.
        if (r.Left >= Width()) break;
        TRect edge = r;
        // BF_ADJUST shrinks the rectangle to inside the raised edge, which bounds the caption.
        c.DrawEdge(edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
        c.Brush.Style = bsClear;
        c.Font.SetColor(Enabled() ? clBtnText : clGrayText);
        TRect text{edge.Left + kTextIndent - 2, edge.Top, edge.Right - 2, edge.Bottom};
        c.DrawText(sections_->Strings(i), text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        c.Brush.Style = bsSolid;
    }
}

void THeader::WMSetCursor(TMessage& m) {
    // lastMouse_ is the last point the mouse handlers saw, so the split cursor shows over a grip
    // and throughout a drag.
    if (sizing_ >= 0 || SizingSectionAt(lastMouse_) >= 0) {
        m.Result = crHSplit;
        return;
    }
    TCustomControl::WMSetCursor(m);
}

void THeader::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    lastMouse_ = {x, y};
    if (button == TMouseButton::Left) {
        sizing_ = SizingSectionAt({x, y});
        // The offset is the press's distance from the edge. Example: a section at 51 with width 60
        // pressed at 112 gives -1, and a move to 130 then makes the width 130 - 1 - 51 = 78.
        if (sizing_ >= 0) sizingOffset_ = SectionRect(sizing_).Left + Widths()[static_cast<size_t>(sizing_)] - x;
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void THeader::MouseMove(TShiftState shift, int x, int y) {
    lastMouse_ = {x, y};
    // The count check covers sections removed while the drag is under way.
    if (sizing_ >= 0 && sizing_ < sections_->Count()) {
        const int width = std::max(0, x + sizingOffset_ - SectionRect(sizing_).Left);
        if (width != Widths()[static_cast<size_t>(sizing_)]) {
            OnSizing(this, sizing_, width);
            // The handler may have taken sections away.
            if (sizing_ < sections_->Count()) Widths()[static_cast<size_t>(sizing_)] = width;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void THeader::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    lastMouse_ = {x, y};
    if (button == TMouseButton::Left && sizing_ >= 0) {
        // The drag ends before OnSized runs, so its handler sees none in progress.
        const int section = sizing_;
        sizing_ = -1;
        if (section < sections_->Count()) OnSized(this, section, Widths()[static_cast<size_t>(section)]);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void RegisterHeaderClasses() { RegisterClass(THeader::StaticClass()); }

}  // namespace qva
