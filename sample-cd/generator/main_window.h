// The main window's skins: the frame pieces around the topic view, the top panel with the series
// title and the button row, the navigation panel with its compass, the view's framer and scroll
// bars, and the series logo of each language.
#pragma once

#include "artwork.h"
#include "cd_writer.h"

#include <string>

namespace samplecd {

// Where the tests look: points of the screen (1024 x 768, the window's panel centred) and the
// colours found there.
namespace mainwin {
inline constexpr int kPanelLeft = (1024 - 800) / 2;
inline constexpr int kPanelTop = (768 - 600) / 2;
// The top buttons: 64 x 62 cells from x = 348 + 64 * column, y = 11 of the panel.
inline constexpr qva::TPoint ButtonFace(int column) { return {kPanelLeft + 348 + 64 * column + 8, kPanelTop + 11 + 31}; }
inline constexpr qva::TPoint ButtonMiddle(int column) { return {kPanelLeft + 348 + 64 * column + 32, kPanelTop + 11 + 31}; }
inline constexpr uint32_t kFaceNormal = 0x1B3F6E;
inline constexpr uint32_t kFaceDisabled = 0x2A3548;
inline constexpr uint32_t kFaceHot = 0x2B5C9A;
inline constexpr uint32_t kFaceDown = 0x0F2C52;
}  // namespace mainwin

// `data` is the data folder ("QVA\QVA\QVADemo\").
void WriteMainWindow(TCdWriter& cd, const std::string& data);

}  // namespace samplecd
