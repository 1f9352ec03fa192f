// "qvatool dump [--as regions] FILE": a region file (any extension; dump knows one by its header).
// The first line is the description; then one line per region, its fields separated by tabs: the
// kind, the name, the bounds (left,top,right,bottom), "level N", "tab N", for rounded rectangles
// "ellipse WxH", for polygons "points" and the x,y pairs, and last "data" with the data text.
// Line breaks and other control bytes inside texts are written as escapes (\r, \n, \t, \\, \xHH).
#include "apps/qvatool/dump_formats.h"
#include "core/stream.h"
#include "framework/regions.h"

#include <cstdio>
#include <string>

#include "core/forbidden.h"

namespace qvatool {
namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    static const char hex[] = "0123456789ABCDEF";
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string Kind(const qva::TRegion& r) {
    if (r.Is<qva::TCircleRegion>()) return "circle";
    if (r.Is<qva::TRoundedRectRegion>()) return "rounded";
    if (r.Is<qva::TPolyRegion>()) return "polygon";
    return "rectangle";
}

std::string RegionLine(qva::TRegion& r) {
    const qva::TRect b = r.GetBounds();
    std::string line = Kind(r) + "\t" + Escaped(r.Name) + "\t" + std::to_string(b.Left) + "," + std::to_string(b.Top) + "," +
                       std::to_string(b.Right) + "," + std::to_string(b.Bottom);
    auto* rect = dynamic_cast<qva::TRectRegion*>(&r);
    if (rect) line += "\tlevel " + std::to_string(rect->Level) + "\ttab " + std::to_string(rect->TabOrder);
    if (auto* rr = dynamic_cast<qva::TRoundedRectRegion*>(&r))
        line += "\tellipse " + std::to_string(rr->EllipseW()) + "x" + std::to_string(rr->EllipseH());
    if (auto* poly = dynamic_cast<qva::TPolyRegion*>(&r)) {
        line += "\tpoints";
        for (const qva::TPoint& p : poly->Points()) line += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
    }
    if (rect) line += "\tdata " + Escaped(rect->Data());
    return line + "\n";
}

const DumpFormatRegistrar regions("regions", [](const std::string& content) {
    qva::TStringStream stream(content);
    qva::TRegionPool pool;
    pool.LoadFromStream(stream);
    std::string out = Escaped(pool.Description()) + "\n";
    for (int i = 0; i < pool.Count(); ++i)
        if (qva::TRegion* r = pool.RegionAt(i)) out += RegionLine(*r);
    return out;
});

}  // namespace
}  // namespace qvatool
