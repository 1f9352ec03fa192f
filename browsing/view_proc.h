// The viewer's runtime as the program calls it: the point query, realizing a topic at the viewer's
// size and its scroll sizes, each reached through the display handle (lpMVSR) of a viewer that
// has a title open, and AdjustMediaView, which makes the viewer as large as its topic so that the
// scroll box around it scrolls it.
#pragma once

#include "browsing/medview.h"
#include "platform/exceptions.h"
#include "platform/geometry.h"

#include <cstdint>
#include <string>

namespace qva {

class TSXScrollBox;

// A runtime operation reported an error code: "Error in %s: \"%s\"" with the operation's name and
// the code's text (empty for a code without one).
class TMVException : public Exception {
public:
    TMVException(const std::string& function, uint16_t code);
    const char* ClassName() const noexcept override { return "TMVException"; }
    uint16_t Code;
};

// The text of a runtime error code; empty for codes without one.
std::string MVErrorText(uint16_t code);

// A hotspot at the point (scrolling-region coordinates)? Its command text goes to info.Text.
// "ViewProc.MV_GetPointInfo: MV=0" for a zero handle.
bool MV_GetPointInfo(int32_t mv, TPoint point, int flags, TMVPointInfo& info);
// Non-zero on success; TMVException "MV_Realize" otherwise.
int MV_Realize(int32_t mv, int flags);
TPoint MV_GetScrollSizes(int32_t mv);

// Sizes the viewer for its topic inside the scroll box and answers its size; see view_proc.cpp.
// "AdjustMediaView: (SXScrollBox = nil) and (MaxVoidSpace =< 0)" without a box or void space.
TPoint AdjustMediaView(TMedview* viewer, TSXScrollBox* box, int maxVoidSpace);

}  // namespace qva
