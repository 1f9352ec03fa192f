/*
 * Implements the shared classic look. Most public routines open a TToolGuard first, so the
 * canvas's pen and brush come back however the routine leaves them; the bare DrawEdge wrappers and
 * DrawRadioButton draw without one. DrawButtonFace layers the default ring, the bevel and the face
 * fill, then answers the content rectangle that callers paint captions and glyphs into. The check,
 * radio and arrow routines build their shapes pixel by pixel or row by row from a size they
 * compute.
 */
#include "ui/std/classic_draw.h"

#include <algorithm>

namespace qva {

namespace {

// A negative n grows the rectangle instead; DrawTextFocus uses -1 to get one pixel outside the
// text.
TRect Inset(const TRect& r, int n) { return {r.Left + n, r.Top + n, r.Right - n, r.Bottom - n}; }

// Pen and brush come back as they were however a routine leaves them.
class TToolGuard {
public:
    // The copies are taken at construction and written back in the destructor, so every return
    // path, early ones included, restores them.
    explicit TToolGuard(TCanvas& canvas) : canvas_(canvas), pen_(canvas.Pen), brush_(canvas.Brush) {}
    ~TToolGuard() {
        canvas_.Pen = pen_;
        canvas_.Brush = brush_;
    }
    TToolGuard(const TToolGuard&) = delete;
    TToolGuard& operator=(const TToolGuard&) = delete;

private:
    TCanvas& canvas_;
    TPen pen_;
    TBrush brush_;
};

void Fill(TCanvas& canvas, const TRect& r, TColor color) {
    // An empty rectangle returns before the brush is touched, so nothing is filled and the brush
    // stays as it was.
    if (r.IsEmpty()) return;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color;
    canvas.FillRect(r);
}

void Frame(TCanvas& canvas, const TRect& r, TColor color) {
    if (r.IsEmpty()) return;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color;
    canvas.FrameRect(r);
}

// The latched face: highlight and face colour alternating pixel by pixel, anchored to the canvas's
// logical grid so neighbouring buttons line up.
void FillChecker(TCanvas& canvas, const TRect& r, TColor face) {
    Fill(canvas, r, clBtnHighlight);
    // Fill has already painted all of r with highlight; only the clipped part is then walked, and
    // every other pixel gets the face colour. The parity uses absolute coordinates: with Left 10,
    // row 3 starts at x 11 and row 4 at x 10, so face pixels always sit where x + y is even.
    const TRect visible = r.Intersect(canvas.ClipRect());
    for (int y = visible.Top; y < visible.Bottom; ++y)
        for (int x = visible.Left + ((visible.Left + y) & 1); x < visible.Right; x += 2) canvas.SetPixel(x, y, face);
}

}  // namespace

// ---------------------------------------------------------------- button faces

TRect DrawButtonFace(TCanvas& canvas, const TRect& bounds, const TButtonFace& face) {
    TToolGuard guard(canvas);
    TRect r = bounds;
    // Pressed or latched both sink the bevel, but the checker is used only when latched and not
    // pressed, so holding a latched button shows the solid face.
    const bool down = face.Pressed || face.Latched;
    const auto fillFace = [&](const TRect& area) {
        if (face.Latched && !face.Pressed) FillChecker(canvas, area, face.Color);
        else Fill(canvas, area, face.Color);
    };

    // A flat face has a one-pixel bevel only when down or hot. Idle, it draws none but still
    // insets r by one so content lands where it would with a bevel, and it fills the whole bounds
    // to erase an earlier bevel.
    if (face.Flat) {
        if (down) canvas.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        else if (face.Hot) canvas.DrawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        else r = Inset(r, 1);
        if (down || face.Hot) fillFace(r);
        else fillFace(bounds);
        return down ? r.Offset(1, 1) : r;
    }

    // The default ring is a one-pixel frame outside everything else, so the bevel and the fill
    // move one pixel inward.
    if (face.Default) {
        Frame(canvas, r, clWindowFrame);
        r = Inset(r, 1);
    }
    // Example: bounds 0,0,75,25 gives ring to 1,1,74,24, shadow frame to 2,2,73,23, and content
    // 3,3,72,22 shifted to 4,4,73,23. The extra inset matches the two-pixel edge of the other
    // path.
    if (face.Pressed && face.Default) {
        // A focused push button held down: one flat shadow line, the content moved by a pixel.
        Frame(canvas, r, clBtnShadow);
        r = Inset(r, 1);
        fillFace(r);
        return Inset(r, 1).Offset(1, 1);
    }
    // EDGE_RAISED and EDGE_SUNKEN are two pixels wide; BF_ADJUST shrinks r by them, so the fill
    // covers only the interior.
    canvas.DrawEdge(r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    fillFace(r);
    return down ? r.Offset(1, 1) : r;
}

// Four pixels clear one for the default ring and two for the bevel, leaving a pixel of gap.
TRect ButtonFocusRect(const TRect& bounds) { return Inset(bounds, 4); }

void DrawTextFocus(TCanvas& canvas, const TRect& textRect) {
    TToolGuard guard(canvas);
    canvas.DrawFocusRect(Inset(textRect, -1));
}

// ---------------------------------------------------------------- check boxes and radio buttons

void DrawCheckBox(TCanvas& canvas, TPoint topLeft, TCheckMark mark, bool enabled, bool pressed) {
    TToolGuard guard(canvas);
    // The sunken edge takes two pixels on each side, leaving a 9-pixel interior of the 13-pixel
    // box.
    TRect r = Bounds(topLeft.X, topLeft.Y, CheckBoxSize, CheckBoxSize);
    canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // The interior shows the face colour while pressed, disabled or greyed, and the window colour
    // otherwise.
    const bool faceInside = pressed || !enabled || mark == TCheckMark::Grayed;
    Fill(canvas, r, faceInside ? clBtnFace : clWindow);
    if (mark == TCheckMark::Unchecked) return;

    // The tick: seven columns three pixels tall, falling to the third column and rising after it.
    static constexpr int kTickTop[7] = {2, 3, 4, 3, 2, 1, 0};
    const TColor color = (!enabled || mark == TCheckMark::Grayed) ? clBtnShadow : clWindowText;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color;
    // The tick starts three pixels in from the box corner. Its seven columns span x 3 to 9, and
    // its rows span y 3 to 9, so it stays within the interior that begins at 2.
    const int x0 = topLeft.X + 3, y0 = topLeft.Y + 3;
    for (int i = 0; i < 7; ++i) canvas.FillRect(Bounds(x0 + i, y0 + kTickTop[i], 1, 3));
}

void DrawRadioButton(TCanvas& canvas, TPoint topLeft, bool checked, bool enabled, bool pressed) {
    // Drawn from the distance to the centre so the rings are round at this small size; pixels
    // outside the circle are left to the background.
    constexpr int n = RadioButtonSize;
    // For n 12 the centre is 5.5, between pixels, so the circle comes out symmetric on both axes.
    constexpr double c = (n - 1) / 2.0;
    const TColor inside = (pressed || !enabled) ? clBtnFace : clWindow;
    const TColor dot = enabled ? clWindowText : clBtnShadow;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double dx = x - c, dy = y - c;
            const double d2 = dx * dx + dy * dy;
            // Pixels above the anti-diagonal take the shadow colours and those below the light
            // ones, which makes the ring look sunken.
            const bool topLeftHalf = x + y < n - 1;
            TColor color;
            // Example: pixel 0,5 has dx -5.5 and dy -0.5, so d2 is 30.5. That lies between 25 and
            // 37.21, putting it in the outer ring, and since 0 + 5 < 11 it is drawn in
            // clBtnShadow.
            if (d2 > 6.1 * 6.1) continue;
            if (d2 > 5.0 * 5.0) color = topLeftHalf ? clBtnShadow : clBtnHighlight;
            else if (d2 > 4.0 * 4.0) color = topLeftHalf ? cl3DDkShadow : cl3DLight;
            else if (checked && d2 <= 2.0 * 2.0) color = dot;
            else color = inside;
            canvas.SetPixel(topLeft.X + x, topLeft.Y + y, color);
        }
    }
}

// ---------------------------------------------------------------- arrows

namespace {

void SolidArrow(TCanvas& canvas, const TRect& r, TArrowDirection direction, TColor color) {
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    // Example: a 16x16 rectangle gives depth 4 and base 7. The base is always odd, so the rows
    // narrow by one pixel per side, 7, 5, 3, 1, to a single-pixel tip.
    const int depth = std::max(1, std::min(w, h) / 4);
    const int base = 2 * depth - 1;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color;
    const bool vertical = direction == TArrowDirection::Up || direction == TArrowDirection::Down;
    if (vertical) {
        // Centring with the example: x0 is r.Left + 4 and y0 is r.Top + 6.
        const int x0 = r.Left + (w - base) / 2, y0 = r.Top + (h - depth) / 2;
        for (int i = 0; i < depth; ++i) {
            // Down puts the widest row on top, narrowing toward the tip below; Up reverses the row
            // order.
            const int y = direction == TArrowDirection::Down ? y0 + i : y0 + depth - 1 - i;
            canvas.FillRect({x0 + i, y, x0 + base - i, y + 1});
        }
    } else {
        const int x0 = r.Left + (w - depth) / 2, y0 = r.Top + (h - base) / 2;
        for (int i = 0; i < depth; ++i) {
            const int x = direction == TArrowDirection::Right ? x0 + i : x0 + depth - 1 - i;
            canvas.FillRect({x, y0 + i, x + 1, y0 + base - i});
        }
    }
}

}  // namespace

void DrawArrow(TCanvas& canvas, const TRect& r, TArrowDirection direction, bool enabled, TColor color) {
    TToolGuard guard(canvas);
    if (enabled) {
        SolidArrow(canvas, r, direction, color);
        return;
    }
    // The highlight copy goes first so the shadow copy covers it except along the down-right rim.
    SolidArrow(canvas, r.Offset(1, 1), direction, clBtnHighlight);
    SolidArrow(canvas, r, direction, clBtnShadow);
}

void DrawArrowButton(TCanvas& canvas, const TRect& r, TArrowDirection direction, bool pressed, bool enabled) {
    TToolGuard guard(canvas);
    TRect inner = r;
    // Pressed, the button trades the two-pixel bevel for a one-pixel shadow frame.
    if (pressed) {
        Frame(canvas, inner, clBtnShadow);
        inner = Inset(inner, 1);
    } else {
        canvas.DrawEdge(inner, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    Fill(canvas, inner, clBtnFace);
    // The arrow is centred in r, not in the inner rectangle, and only shifts by a pixel while
    // pressed.
    DrawArrow(canvas, pressed ? r.Offset(1, 1) : r, direction, enabled);
}

// ---------------------------------------------------------------- frames

void DrawSunkenFrame(TCanvas& canvas, TRect& r) { canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST); }
void DrawRaisedFrame(TCanvas& canvas, TRect& r) { canvas.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST); }
void DrawLoweredBevel(TCanvas& canvas, TRect& r) { canvas.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST); }
void DrawRaisedBevel(TCanvas& canvas, TRect& r) { canvas.DrawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST); }

void DrawEtchedFrame(TCanvas& canvas, const TRect& r) {
    TToolGuard guard(canvas);
    // Highlight first: where the two lines cross, the shadow lies on top.
    Frame(canvas, {r.Left + 1, r.Top + 1, r.Right, r.Bottom}, clBtnHighlight);
    Frame(canvas, {r.Left, r.Top, r.Right - 1, r.Bottom - 1}, clBtnShadow);
}

// ---------------------------------------------------------------- captions

void DrawDisabledText(TCanvas& canvas, std::string_view text, const TRect& r, uint32_t flags) {
    TToolGuard guard(canvas);
    // TToolGuard restores only pen and brush, so the font colour is saved and put back by hand.
    const TColor saved = canvas.Font.Color();
    // A clear brush leaves the face behind the text unpainted.
    canvas.Brush.Style = bsClear;
    TRect shifted = r.Offset(1, 1);
    canvas.Font.SetColor(clBtnHighlight);
    canvas.DrawText(text, shifted, flags);
    TRect place = r;
    canvas.Font.SetColor(clBtnShadow);
    canvas.DrawText(text, place, flags);
    canvas.Font.SetColor(saved);
}

void DrawCaption(TCanvas& canvas, std::string_view text, const TRect& r, uint32_t flags, bool enabled) {
    if (!enabled) {
        DrawDisabledText(canvas, text, r, flags);
        return;
    }
    TToolGuard guard(canvas);
    canvas.Brush.Style = bsClear;
    TRect place = r;
    canvas.DrawText(text, place, flags);
}

}  // namespace qva
