/*
 * Walks the format once, copying plain characters and expanding each "%" placeholder with the next
 * argument. Width and precision can also take an argument through "*". Each placeholder's text is
 * built as body according to its type letter, then space-padded to the width by Pad. A malformed
 * spec, a kind mismatch or a missing argument throws through BadFormat. Arguments left over at the
 * end are ignored.
 */
#include "core/format.h"

#include "platform/exceptions.h"

#include <charconv>
#include <cstdio>

namespace qva {

namespace {

[[noreturn]] void BadFormat(std::string_view format) {
    throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// A width below the body length, or the -1 default, adds nothing, and the body is never cut:
// "%-5s" with "ab" gives "ab   ".
void Pad(std::string& out, std::string_view body, int width, bool left) {
    const int fill = width - static_cast<int>(body.size());
    if (fill > 0 && !left) out.append(static_cast<size_t>(fill), ' ');
    out.append(body);
    if (fill > 0 && left) out.append(static_cast<size_t>(fill), ' ');
}

// 32 bytes holds any 64-bit value in base 10 or 16. Letters are upper-cased, so 255 in base 16
// gives "FF".
std::string Digits(uint64_t v, int base) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, base);
    std::string r(buf, end);
    for (char& c : r)
        if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
    return r;
}

}  // namespace

std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    auto next = args.begin();
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone "%" at the very end is malformed.
        if (i >= format.size()) BadFormat(format);
        if (format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        bool left = false;
        int width = -1, precision = -1;
        if (format[i] == '-') {
            left = true;
            ++i;
        }
        // "*" consumes the next argument as the value. Digits accumulate, and more than 4096
        // throws ("%5000d"). Without digits, target keeps its value, so "%.s" leaves precision at
        // 0 and prints an empty string.
        auto number = [&](int& target) {
            if (i < format.size() && format[i] == '*') {
                if (next == args.end()) BadFormat(format);
                target = static_cast<int>((next++)->asInt());
                ++i;
                return;
            }
            int v = -1;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                v = (v < 0 ? 0 : v * 10) + (format[i++] - '0');
                if (v > 4096) BadFormat(format);
            }
            if (v >= 0) target = v;
        };
        number(width);
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = 0;
            number(precision);
        }
        if (i >= format.size() || next == args.end()) BadFormat(format);
        // OR-ing 0x20 lower-cases an ASCII letter, so "%D" and "%X" work like "%d" and "%x"; hex
        // digits stay upper-case.
        const char type = static_cast<char>(format[i++] | 0x20);
        const FormatArg& arg = *next++;
        std::string body;
        switch (type) {
        case 'd':
        case 'u': {
            if (arg.kind() == FormatArg::Kind::Float || arg.kind() == FormatArg::Kind::Text) BadFormat(format);
            bool negative = false;
            uint64_t magnitude;
            if (type == 'u') {
                // %u shows the 32-bit pattern of a negative int, as the platform does.
                magnitude = arg.kind() == FormatArg::Kind::Int && arg.asInt() < 0
                                ? static_cast<uint32_t>(arg.asInt())
                                : arg.asUInt();
            } else if (arg.kind() == FormatArg::Kind::Int && arg.asInt() < 0) {
                negative = true;
                // Negating in uint64_t avoids overflow for the most negative value. With -42 and
                // "%.4d", magnitude 42 is zero-padded to "0042" and then gets "-", giving "-0042".
                magnitude = 0 - static_cast<uint64_t>(arg.asInt());
            } else {
                magnitude = arg.asUInt();
            }
            std::string digits = Digits(magnitude, 10);
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            body = negative ? "-" + digits : digits;
            break;
        }
        case 'x': {
            if (arg.kind() == FormatArg::Kind::Float || arg.kind() == FormatArg::Kind::Text) BadFormat(format);
            uint64_t v = arg.asUInt();
            // Negative values within 32 bits show their 32-bit pattern (-1 gives "FFFFFFFF");
            // smaller ones fall back to the 64-bit pattern from asUInt.
            if (arg.kind() == FormatArg::Kind::Int && arg.asInt() < 0 && arg.asInt() >= INT32_MIN)
                v = static_cast<uint32_t>(arg.asInt());
            body = Digits(v, 16);
            if (precision > static_cast<int>(body.size()))
                body.insert(0, static_cast<size_t>(precision) - body.size(), '0');
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n': {
            if (arg.kind() != FormatArg::Kind::Float) BadFormat(format);
            char buf[512];
            // The default precision is 15 for "g" and 2 for the others, capped at 60. "n" is
            // printed with "f", so no thousands separators are added; conversion becomes, for
            // example, "%.*f".
            const int prec = precision < 0 ? (type == 'g' ? 15 : 2) : (precision > 60 ? 60 : precision);
            const char conversion[] = {'%', '.', '*', type == 'n' ? 'f' : type, 0};
            std::snprintf(buf, sizeof buf, conversion, prec, arg.asFloat());
            body = buf;
            break;
        }
        case 's': {
            if (arg.kind() != FormatArg::Kind::Text) BadFormat(format);
            std::string_view s = arg.asText();
            // Precision cuts text: "%.3s" of "abcdef" gives "abc".
            if (precision >= 0 && static_cast<size_t>(precision) < s.size()) s = s.substr(0, precision);
            body = s;
            break;
        }
        default:
            BadFormat(format);
        }
        Pad(out, body, width, left);
    }
    return out;
}

}  // namespace qva
