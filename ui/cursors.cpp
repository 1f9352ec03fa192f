/*
 * Maps cursor numbers to the names that form files use, and names back to numbers. Both directions
 * scan one shared table linearly. Anything not in the table yields an empty optional, so callers
 * can fall back to writing the number.
 */
#include "ui/cursors.h"

#include "core/strings.h"

namespace qva {

namespace {

// One table row pairing a cursor number with its form-file name. Rows given as bare numbers have
// no named constant in the header.
struct TCursorName {
    TCursor Cursor;
    const char* Name;
};
// The platform's names, in its order (crSize is the old four-way sizing arrow).
constexpr TCursorName CursorNames[] = {
    {crDefault, "crDefault"},   {crNone, "crNone"},         {crArrow, "crArrow"},         {crCross, "crCross"},
    {crIBeam, "crIBeam"},       {-5, "crSize"},             {crSizeNESW, "crSizeNESW"},   {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},     {-10, "crUpArrow"},           {crHourGlass, "crHourGlass"},
    {crDrag, "crDrag"},         {crNoDrop, "crNoDrop"},     {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {-16, "crMultiDrag"},       {-17, "crSQLWait"},         {crNo, "crNo"},               {crAppStart, "crAppStart"},
    {-20, "crHelp"},            {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
};

}  // namespace

// Takes int64_t so any stored property value can be looked up. Values outside the int16_t range
// match no row and give nullopt.
std::optional<std::string> CursorToIdent(int64_t cursor) {
    for (const TCursorName& n : CursorNames)
        if (n.Cursor == cursor) return std::string(n.Name);
    return std::nullopt;
}

// Names are compared with SameText. Every name in the table is distinct, so at most one row can
// match.
std::optional<int64_t> IdentToCursor(std::string_view ident) {
    for (const TCursorName& n : CursorNames)
        if (SameText(n.Name, ident)) return n.Cursor;
    return std::nullopt;
}

}  // namespace qva
