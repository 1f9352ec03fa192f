// The classic 3-D look every standard control shares: button faces, check and radio marks, arrow
// glyphs, sunken and raised frames, focus rectangles and embossed (disabled) text. Controls paint
// through these routines only, so one look holds across the program and a change to it is made once.
//
// All routines draw in the canvas's logical coordinates, with system colours (clBtnFace,
// clBtnHighlight, clBtnShadow, cl3DDkShadow, clWindowFrame, ...) so the colour scheme decides the
// final pixels. They leave the canvas's pen and brush as they found them.
#pragma once

#include "platform/geometry.h"
#include "ui/graphics/canvas.h"

#include <cstdint>
#include <string_view>

namespace qva {

// ---- button faces

struct TButtonFace {
    // Held down by the mouse or the space bar: sunken, the content moves one pixel down-right.
    bool Pressed = false;
    // The dialog's default button (or the focused push button): a dark outer ring.
    bool Default = false;
    // A speed button latched down: sunken, with the light checkered face.
    bool Latched = false;
    // A flat (tool bar) button: no bevel until the mouse is over it (Hot) or it is down.
    bool Flat = false;
    bool Hot = false;
    TColor Color = clBtnFace;
};

// Paints the whole face (bevel and background) and answers the content rectangle: the area inside
// the bevels, already shifted when the face is pressed or latched.
TRect DrawButtonFace(TCanvas& canvas, const TRect& bounds, const TButtonFace& face);

// Where a push button shows its focus: inside the bevels, clear of the default ring.
TRect ButtonFocusRect(const TRect& bounds);
// The dotted focus frame around a caption (check boxes, radio buttons): one pixel outside the text.
// Drawn by inversion, like the canvas's DrawFocusRect.
void DrawTextFocus(TCanvas& canvas, const TRect& textRect);

// ---- check boxes and radio buttons

enum class TCheckMark { Unchecked, Checked, Grayed };

// The box and the circle are this big at the system font's size.
constexpr int CheckBoxSize = 13;
constexpr int RadioButtonSize = 12;

// A check box square at `topLeft`: sunken, white inside (button face while pressed or disabled),
// the tick in window text, grey for the greyed state or a disabled box.
void DrawCheckBox(TCanvas& canvas, TPoint topLeft, TCheckMark mark, bool enabled = true, bool pressed = false);
// A radio circle at `topLeft` with its dot when checked.
void DrawRadioButton(TCanvas& canvas, TPoint topLeft, bool checked, bool enabled = true, bool pressed = false);

// ---- arrow glyphs

enum class TArrowDirection { Up, Down, Left, Right };

// A solid triangle centred in r, sized to it (7 pixels wide in a 16-pixel button). Disabled
// arrows are embossed: a highlight copy one pixel down-right under a shadow copy.
void DrawArrow(TCanvas& canvas, const TRect& r, TArrowDirection direction, bool enabled = true,
               TColor color = clBtnText);
// A scroll or spin button: raised face (flat-sunken while pressed) with its arrow.
void DrawArrowButton(TCanvas& canvas, const TRect& r, TArrowDirection direction, bool pressed, bool enabled);

// ---- frames and edges (r shrinks by the frame's width)

// The two-pixel well of edit boxes and list boxes.
void DrawSunkenFrame(TCanvas& canvas, TRect& r);
// The two-pixel raised border of panels and buttons.
void DrawRaisedFrame(TCanvas& canvas, TRect& r);
// One-pixel bevels (status panes, thin panels).
void DrawLoweredBevel(TCanvas& canvas, TRect& r);
void DrawRaisedBevel(TCanvas& canvas, TRect& r);
// The etched line pair group boxes and separators use: shadow, with highlight one pixel inside.
void DrawEtchedFrame(TCanvas& canvas, const TRect& r);

// ---- captions

// Text as a disabled control shows it: a highlight copy one pixel down-right under a shadow copy.
// `flags` are DrawText's (prefix handling included).
void DrawDisabledText(TCanvas& canvas, std::string_view text, const TRect& r, uint32_t flags);
// A caption in the canvas font's colour when enabled, embossed when not. The brush is left clear
// so the face behind shows through.
void DrawCaption(TCanvas& canvas, std::string_view text, const TRect& r, uint32_t flags, bool enabled);

}  // namespace qva
