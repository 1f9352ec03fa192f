// Cursor shapes a control asks for, by the platform's numbers, and their names in form files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qva {

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// Form files name cursors ("crHandPoint"); values without a name are written as numbers.
std::optional<std::string> CursorToIdent(int64_t cursor);
std::optional<int64_t> IdentToCursor(std::string_view ident);

}  // namespace qva
