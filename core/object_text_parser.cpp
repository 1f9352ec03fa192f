// Object text to the binary component stream.
#include "core/object_text.h"

#include "core/binary_io.h"
#include "core/component_stream_format.h"
#include "core/decimal_float.h"
#include "core/format.h"
#include "core/object_text_internal.h"
#include "core/strings.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qva {
namespace {

using object_text::kMaxDepth;
using object_text::ParseFailure;

// Only ASCII letters and the underscore start an identifier, so a byte above 127 in a name, class
// name or property path fails with "Identifier expected".
inline bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Answers -1 for any other character, so callers use the one call both to test for a hex digit and
// to get its value.
inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte order is StoreU16's, the same order the printer reads back with LoadU16; AppendU32 and
// AppendU64 follow the same pattern.
void AppendU16(std::string& out, uint16_t v) {
    uint8_t b[2];
    StoreU16(b, v);
    out.append(reinterpret_cast<const char*>(b), 2);
}
void AppendU32(std::string& out, uint32_t v) {
    uint8_t b[4];
    StoreU32(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}
void AppendU64(std::string& out, uint64_t v) {
    uint8_t b[8];
    StoreU64(b, v);
    out.append(reinterpret_cast<const char*>(b), 8);
}

// The integer of the smallest tag that holds it.
void AppendInteger(std::string& out, int64_t v) {
    // Picks the narrowest tag whose signed range holds the value: 127 gives vaInt8 with one byte,
    // 200 and -129 give vaInt16 with two bytes, 40000 gives vaInt32, and anything past the 32-bit
    // range gives vaInt64.
    if (v >= -128 && v <= 127) {
        out += char(vaInt8);
        out += char(uint8_t(v));
    } else if (v >= -32768 && v <= 32767) {
        out += char(vaInt16);
        AppendU16(out, uint16_t(v));
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        out += char(vaInt32);
        AppendU32(out, uint32_t(int32_t(v)));
    } else {
        out += char(vaInt64);
        AppendU64(out, uint64_t(v));
    }
}

// Keeps a read cursor p_ over the whole text and appends straight to the caller's string. Any
// fault throws ParseFailure carrying a byte offset, and the caller then cuts the string back to
// its earlier length.
class TextToBinary {
public:
    TextToBinary(std::string_view text, std::string& out) : text_(text), out_(out) {}

    // The answer is the position just after the final "end". White space after it is not consumed,
    // so the next block's call skips it itself.
    size_t Convert(size_t pos) {
        p_ = pos;
        SkipWhite();
        out_.append(kFilerSignature, 4);
        ConvertObject(0);
        return p_;
    }

private:
    // Fail reports the cursor. FailAt reports a token's first byte, so a bad number is placed on
    // the line where it began.
    [[noreturn]] void Fail(const std::string& message) { throw ParseFailure{p_, message}; }
    [[noreturn]] void FailAt(size_t at, const std::string& message) { throw ParseFailure{at, message}; }

    bool AtEnd() const { return p_ >= text_.size(); }
    // Answers '\0' past the end. That matches no character the parser looks for, so running out of
    // text ends in the matching "expected" failure.
    char Peek() const { return p_ < text_.size() ? text_[p_] : '\0'; }

    // Every byte up to the space, including all control characters, counts as white space; bytes
    // above 127 do not.
    void SkipWhite() {
        while (p_ < text_.size() && uint8_t(text_[p_]) <= ' ') ++p_;
    }

    void Expect(char c, const char* what) {
        SkipWhite();
        if (Peek() != c) Fail(Format("%s expected", what));
        ++p_;
    }

    // Never answers an empty view, because a missing identifier fails first.
    std::string_view Ident() {
        SkipWhite();
        if (!IsIdentStart(Peek())) Fail("Identifier expected");
        const size_t start = p_;
        while (p_ < text_.size() && IsIdentChar(text_[p_])) ++p_;
        return text_.substr(start, p_ - start);
    }

    // Identifiers joined by points: property paths and references into other components.
    std::string_view DottedIdent() {
        // Ident has already skipped white space, so the path's start is taken from where the first
        // identifier lies in the text. A point joins only when an identifier start follows it
        // directly: "Font.Style" is one path, while "Font. Style" stops before the point.
        const std::string_view first = Ident();
        const size_t start = first.data() - text_.data();
        while (p_ + 1 < text_.size() && text_[p_] == '.' && IsIdentStart(text_[p_ + 1])) {
            ++p_;
            while (p_ < text_.size() && IsIdentChar(text_[p_])) ++p_;
        }
        return text_.substr(start, p_ - start);
    }

    // The next identifier without consuming it (empty when there is none).
    std::string_view PeekIdent() {
        // White space is consumed but the identifier is not, which lets callers step over a
        // matched word with p_ += word.size().
        SkipWhite();
        size_t q = p_;
        if (q >= text_.size() || !IsIdentStart(text_[q])) return {};
        while (q < text_.size() && IsIdentChar(text_[q])) ++q;
        return text_.substr(p_, q - p_);
    }

    // The length travels in one byte, so the limit is 255. The message names an identifier even
    // when the string is a class name or a property path.
    void AppendShortString(std::string_view s) {
        if (s.size() > 255) Fail("Identifier too long");
        out_ += char(uint8_t(s.size()));
        out_.append(s);
    }

    static bool IsHeaderWord(std::string_view w) {
        return SameText(w, "object") || SameText(w, "inherited") || SameText(w, "inline");
    }

    // Increments the caller's own copy of the depth. Because ConvertObject takes depth by value,
    // siblings do not add up; only nesting does.
    void Enter(int& depth) {
        if (++depth > kMaxDepth) Fail("Nesting too deep");
    }

    // Reads "object|inherited|inline [Name:] Class [n]", the properties, the child blocks and then
    // "end". It writes an optional flag byte, the class, the name, the properties, a vaNull, the
    // children, and a closing vaNull.
    void ConvertObject(int depth) {
        Enter(depth);
        const std::string_view word = PeekIdent();
        if (!IsHeaderWord(word)) Fail("'object', 'inherited' or 'inline' expected");
        p_ += word.size();
        uint8_t flags = 0;
        if (SameText(word, "inherited")) flags |= ffInherited;
        else if (SameText(word, "inline")) flags |= ffInline;
        std::string_view name = Ident();
        std::string_view className;
        SkipWhite();
        // With no colon, the single identifier is the class and the name is written empty. "object
        // TFoo" therefore round-trips, because the printer leaves out "name: " when the name is
        // empty.
        if (Peek() == ':') {
            ++p_;
            className = Ident();
        } else {
            className = name;
            name = {};
        }
        SkipWhite();
        bool hasPos = false;
        int64_t position = 0;
        if (Peek() == '[') {
            ++p_;
            SkipWhite();
            position = IntegerToken();
            hasPos = true;
            Expect(']', "']'");
        }
        if (hasPos) flags |= ffChildPos;
        // The flag byte is written only when some flag is set. Its high nibble is all ones, which
        // is how the printer tells it apart from a class name's length byte; the low nibble
        // carries the flags.
        if (flags) {
            out_ += char(uint8_t(0xF0 | flags));
            if (hasPos) AppendInteger(out_, position);
        }
        AppendShortString(className);
        AppendShortString(name);
        // Properties first, then the children.
        for (;;) {
            // Properties end at the first "end" or header word. A property placed after a child
            // block is refused, because the second loop accepts only children or "end".
            const std::string_view w = PeekIdent();
            if (w.empty()) Fail("Identifier expected");
            if (SameText(w, "end") || IsHeaderWord(w)) break;
            ConvertProperty(depth);
        }
        out_ += char(vaNull);
        for (;;) {
            const std::string_view w = PeekIdent();
            // "end" matches in any case. Only the word itself is consumed, so the cursor lands
            // where Convert reports the block's end.
            if (SameText(w, "end")) {
                p_ += w.size();
                break;
            }
            if (!IsHeaderWord(w)) Fail("'end' expected");
            ConvertObject(depth);
        }
        out_ += char(vaNull);
    }

    void ConvertProperty(int depth) {
        const std::string_view name = DottedIdent();
        AppendShortString(name);
        Expect('=', "'='");
        ConvertValue(depth, false);
    }

    // Reads an optional sign, then "$" and hex digits or else decimal digits. A token directly
    // followed by an identifier character, such as "12px", is refused as a whole.
    int64_t IntegerToken() {
        const size_t start = p_;
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') negative = text_[p_++] == '-';
        uint64_t v = 0;
        bool any = false;
        if (Peek() == '$') {
            ++p_;
            int h;
            // If any of the top four bits are set, another shift would lose them. That allows at
            // most 16 significant hex digits, while leading zeros are free.
            while (p_ < text_.size() && (h = HexValue(text_[p_])) >= 0) {
                if (v >> 60) FailAt(start, "Integer out of range");
                v = (v << 4) | uint64_t(h);
                ++p_;
                any = true;
            }
        } else {
            while (p_ < text_.size() && IsDigit(text_[p_])) {
                const uint64_t d = uint64_t(text_[p_] - '0');
                // Tests for overflow before multiplying: v * 10 + d exceeds UINT64_MAX exactly
                // when v > (UINT64_MAX - d) / 10.
                if (v > (UINT64_MAX - d) / 10) FailAt(start, "Integer out of range");
                v = v * 10 + d;
                ++p_;
                any = true;
            }
        }
        if (!any || (p_ < text_.size() && IsIdentChar(text_[p_]))) FailAt(start, "Invalid number");
        if (negative) {
            // A negative magnitude may reach 2^63, so "-9223372036854775808" gives INT64_MIN
            // through the unsigned wrap of 0 - v.
            if (v > uint64_t(INT64_MAX) + 1) FailAt(start, "Integer out of range");
            return int64_t(0 - v);
        }
        // Hexadecimal spells the bits of a 64-bit value; decimal must fit.
        if (v > uint64_t(INT64_MAX) && text_[start] != '$') FailAt(start, "Integer out of range");
        // For example, "$FFFFFFFFFFFFFFFF" comes out as -1 here, while the same value written in
        // decimal was refused just above.
        return int64_t(v);
    }

    // Scans ahead with q and leaves p_ unmoved, only to decide between integer and float. Hex is
    // always an integer, and a plain digit run goes back through IntegerToken.
    void ConvertNumber() {
        const size_t start = p_;
        size_t q = p_;
        if (q < text_.size() && (text_[q] == '-' || text_[q] == '+')) ++q;
        if (q < text_.size() && text_[q] == '$') {
            AppendInteger(out_, IntegerToken());
            return;
        }
        bool isFloat = false;
        while (q < text_.size() && IsDigit(text_[q])) ++q;
        // A point alone makes a float, even with no digits after it, so "1." is a float. An
        // exponent counts only when at least one digit follows the e.
        if (q < text_.size() && text_[q] == '.') {
            isFloat = true;
            ++q;
            while (q < text_.size() && IsDigit(text_[q])) ++q;
        }
        if (q < text_.size() && (text_[q] == 'e' || text_[q] == 'E')) {
            size_t r = q + 1;
            if (r < text_.size() && (text_[r] == '-' || text_[r] == '+')) ++r;
            if (r < text_.size() && IsDigit(text_[r])) {
                isFloat = true;
                q = r;
                while (q < text_.size() && IsDigit(text_[q])) ++q;
            }
        }
        // A trailing s, c or d that no identifier character follows picks the binary form and
        // forces the float path. For example, "3s" is a single, "3d" a date and "3c" a currency.
        char suffix = 0;
        if (q < text_.size()) {
            const char c = text_[q];
            if (c == 's' || c == 'S' || c == 'c' || c == 'C' || c == 'd' || c == 'D') {
                if (q + 1 >= text_.size() || !IsIdentChar(text_[q + 1])) {
                    suffix = LoCase(c);
                    isFloat = true;
                }
            }
        }
        if (!isFloat) {
            AppendInteger(out_, IntegerToken());
            return;
        }
        const std::string_view number = text_.substr(start, q - start);
        p_ = q + (suffix ? 1 : 0);
        // Catches leftovers such as "1.5e" or "1.5x", which the scan did not take in.
        if (p_ < text_.size() && IsIdentChar(text_[p_])) FailAt(start, "Invalid number");
        AppendFloat(number, suffix, start);
    }

    void AppendFloat(std::string_view number, char suffix, size_t start) {
        TBinaryFloat f;
        // Currency and unsuffixed values are both parsed in the Extended format. The result's
        // magnitude is Mantissa * 2^Exponent, as the currency branch below relies on.
        const TFloatFormat format = suffix == 's'   ? TFloatFormat::Single
                                    : suffix == 'd' ? TFloatFormat::Double
                                                    : TFloatFormat::Extended;
        if (!ParseDecimalFloat(number, format, f)) FailAt(start, "Invalid floating point number");
        switch (suffix) {
            case 's': {
                out_ += char(vaSingle);
                const uint32_t bits = std::bit_cast<uint32_t>(BinaryFloatToSingle(f));
                AppendU32(out_, bits);
                break;
            }
            case 'd': {
                out_ += char(vaDate);
                AppendU64(out_, std::bit_cast<uint64_t>(BinaryFloatToDouble(f)));
                break;
            }
            case 'c': {
                // The text holds the currency's scaled 64-bit integer; round half to even.
                if (f.Mantissa != 0 && std::bit_width(f.Mantissa) + f.Exponent > 63)
                    FailAt(start, "Currency value out of range");
                // Only reached when the magnitude is below 2^63, so the left shift cannot lose
                // bits.
                uint64_t mag;
                if (f.Exponent >= 0) {
                    mag = f.Mantissa << f.Exponent;
                } else if (-f.Exponent >= 64) {
                    // With -Exponent of 64 or more, a 64-bit mantissa gives a value below 1. At
                    // exactly 64, the value is above one half only when Mantissa > 2^63; exactly
                    // one half rounds to even, which is 0.
                    mag = 0;  // below one half
                    if (-f.Exponent == 64 && f.Mantissa > (uint64_t(1) << 63)) mag = 1;
                } else {
                    // Here sh is 1 to 63, and rest holds the dropped bits. Example: Mantissa 5
                    // with Exponent -1 is 2.5, giving mag 2 and rest equal to half, so it stays at
                    // even 2. Mantissa 7 gives 3.5, and odd 3 rounds up to 4.
                    const int sh = -f.Exponent;
                    mag = f.Mantissa >> sh;
                    const uint64_t rest = f.Mantissa & ((uint64_t(1) << sh) - 1);
                    const uint64_t half = uint64_t(1) << (sh - 1);
                    if (rest > half || (rest == half && (mag & 1))) ++mag;
                }
                out_ += char(vaCurrency);
                // The sign is applied as the two's complement of the magnitude.
                AppendU64(out_, f.Negative ? 0 - mag : mag);
                break;
            }
            default: {
                out_ += char(vaExtended);
                uint8_t b[10];
                BinaryFloatToExtended(f, b);
                out_.append(reinterpret_cast<const char*>(b), 10);
            }
        }
    }

    // 'text'#13'more' + 'next line': quoted pieces and #codes, joined by + across lines.
    void ConvertString() {
        // Codes are collected as bytes for as long as each is at most 255. The first larger code
        // switches to UTF-16 and widens the bytes gathered so far, one unit per byte value, and
        // every later quoted byte also becomes one unit.
        std::string bytes;
        std::u16string wide;
        bool isWide = false;
        auto add = [&](uint32_t code) {
            if (!isWide && code > 255) {
                isWide = true;
                wide.reserve(bytes.size() + 16);
                for (unsigned char c : bytes) wide += char16_t(c);
            }
            if (!isWide) {
                bytes += char(uint8_t(code));
            } else if (code > 0xFFFF) {
                // A code above 0xFFFF becomes a surrogate pair. For example, #$1F600 minus 0x10000
                // is 0xF600, which gives units D83D and DE00.
                code -= 0x10000;
                wide += char16_t(0xD800 + (code >> 10));
                wide += char16_t(0xDC00 + (code & 0x3FF));
            } else {
                wide += char16_t(code);
            }
        };
        for (;;) {
            // One string token: pieces with nothing between them.
            bool any = false;
            for (;;) {
                const char c = Peek();
                if (c == '\'') {
                    any = true;
                    ++p_;
                    for (;;) {
                        // A quoted piece may not cross a line break.
                        if (p_ >= text_.size() || text_[p_] == '\n' || text_[p_] == '\r')
                            Fail("Unterminated string");
                        const char* from = text_.data() + p_;
                        // The next quote bounds the run. The run still stops at a line break, and
                        // reaching one fails with "Unterminated string" two steps below.
                        const void* quote = std::memchr(from, '\'', text_.size() - p_);
                        const size_t stop = quote ? size_t(static_cast<const char*>(quote) - text_.data())
                                                  : text_.size();
                        size_t run = p_;
                        while (run < stop && text_[run] != '\n' && text_[run] != '\r') ++run;
                        if (!isWide) bytes.append(text_.data() + p_, run - p_);
                        else
                            for (size_t k = p_; k < run; ++k) add(uint8_t(text_[k]));
                        p_ = run;
                        if (p_ >= text_.size() || text_[p_] != '\'') Fail("Unterminated string");
                        ++p_;
                        // Two quotes in a row inside a quoted piece stand for one quote, so
                        // 'it''s' gives it's and the same piece goes on.
                        if (Peek() == '\'') {
                            add('\'');
                            ++p_;
                            continue;
                        }
                        break;
                    }
                } else if (c == '#') {
                    // Takes decimal or $hex. The 0x10FFFF limit is checked after each digit, so
                    // the uint32 accumulator cannot overflow.
                    any = true;
                    const size_t start = p_;
                    ++p_;
                    uint32_t code = 0;
                    bool digits = false;
                    if (Peek() == '$') {
                        ++p_;
                        int h;
                        while (p_ < text_.size() && (h = HexValue(text_[p_])) >= 0) {
                            code = code * 16 + uint32_t(h);
                            if (code > 0x10FFFF) FailAt(start, "Invalid character code");
                            digits = true;
                            ++p_;
                        }
                    } else {
                        while (p_ < text_.size() && IsDigit(text_[p_])) {
                            code = code * 10 + uint32_t(text_[p_] - '0');
                            if (code > 0x10FFFF) FailAt(start, "Invalid character code");
                            digits = true;
                            ++p_;
                        }
                    }
                    if (!digits) FailAt(start, "Invalid character code");
                    add(code);
                } else {
                    break;
                }
            }
            if (!any) Fail("String expected");
            // Without a following '+', the white space just skipped is given back, so the cursor
            // rests right after the string.
            const size_t save = p_;
            SkipWhite();
            if (Peek() != '+') {
                p_ = save;
                break;
            }
            ++p_;
            SkipWhite();
            if (Peek() != '\'' && Peek() != '#') Fail("String expected");
        }
        // UTF-16 text is written as vaWString with a 32-bit unit count. Up to 255 bytes go as
        // vaString with a one-byte length, so 255 bytes is still vaString and 256 is vaLString.
        if (isWide) {
            out_ += char(vaWString);
            AppendU32(out_, uint32_t(wide.size()));
            const size_t at = out_.size();
            out_.resize(at + wide.size() * 2);
            uint8_t* units = reinterpret_cast<uint8_t*>(out_.data() + at);
            for (size_t k = 0; k < wide.size(); ++k) StoreU16(units + 2 * k, uint16_t(wide[k]));
        } else if (bytes.size() <= 255) {
            out_ += char(vaString);
            out_ += char(uint8_t(bytes.size()));
            out_ += bytes;
        } else {
            out_ += char(vaLString);
            AppendU32(out_, uint32_t(bytes.size()));
            out_ += bytes;
        }
    }

    // White space may fall anywhere, even between the two digits of one byte, so "{A B}" gives the
    // byte 0xAB. The 32-bit length is written as zero first and patched once the bytes are known.
    void ConvertBinary() {
        ++p_;  // {
        out_ += char(vaBinary);
        const size_t lengthAt = out_.size();
        AppendU32(out_, 0);
        // Holds the first hex digit of a byte until its partner arrives. An odd count of digits
        // fails after the '}'.
        int pending = -1;
        for (;;) {
            if (p_ >= text_.size()) Fail("'}' expected");
            const char c = text_[p_];
            if (c == '}') break;
            if (uint8_t(c) <= ' ') {
                ++p_;
                continue;
            }
            const int h = HexValue(c);
            if (h < 0) Fail("Invalid binary value");
            if (pending < 0) {
                pending = h;
            } else {
                out_ += char(uint8_t(pending * 16 + h));
                pending = -1;
            }
            ++p_;
        }
        if (pending >= 0) Fail("Invalid binary value");
        ++p_;
        const size_t length = out_.size() - lengthAt - 4;
        if (length > uint64_t(INT32_MAX)) Fail("Binary value too long");
        StoreU32(reinterpret_cast<uint8_t*>(out_.data() + lengthAt), uint32_t(length));
    }

    // The first character chooses the value's kind. inList refuses Null, because a list is closed
    // with the same vaNull byte that Null would write.
    void ConvertValue(int depth, bool inList) {
        SkipWhite();
        const char c = Peek();
        if (c == '\'' || c == '#') {
            ConvertString();
        } else if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && p_ + 1 < text_.size() &&
                                               (IsDigit(text_[p_ + 1]) || text_[p_ + 1] == '$' ||
                                                text_[p_ + 1] == '.'))) {
            // A sign must be followed by a digit, '$' or '.', so "-.5" is a number. A bare ".5"
            // matches no branch and fails as an invalid property value.
            ConvertNumber();
        } else if (c == '-' && p_ + 1 < text_.size() && IsIdentStart(text_[p_ + 1])) {
            // -INF
            const size_t start = p_;
            // A minus before an identifier is accepted only for INF or NAN, so "-NAN" is also
            // read.
            ++p_;
            const std::string_view w = Ident();
            if (!SpecialFloat(w, true)) FailAt(start, "Invalid property value");
        } else if (IsIdentStart(c)) {
            // Dotted so that a reference such as "Form1.Button1" becomes a single vaIdent. True,
            // False, nil and Null match in any case, while INF and NAN must be upper case; "inf"
            // becomes a vaIdent.
            const std::string_view w = DottedIdent();
            if (SameText(w, "True")) out_ += char(vaTrue);
            else if (SameText(w, "False")) out_ += char(vaFalse);
            else if (SameText(w, "nil")) out_ += char(vaNil);
            else if (SameText(w, "Null")) {
                if (inList) Fail("Null is not allowed in a list");
                out_ += char(vaNull);
            } else if (!SpecialFloat(w, false)) {
                out_ += char(vaIdent);
                AppendShortString(w);
            }
        } else if (c == '[') {
            // A set is written as vaSet, each element as a short string, and a closing zero
            // length. "[]" gives vaSet followed directly by the zero.
            ++p_;
            out_ += char(vaSet);
            SkipWhite();
            if (Peek() != ']') {
                for (;;) {
                    const std::string_view w = Ident();
                    if (w.empty()) Fail("Identifier expected");
                    AppendShortString(w);
                    SkipWhite();
                    if (Peek() == ',') {
                        ++p_;
                        continue;
                    }
                    if (Peek() != ']') Fail("',' or ']' expected");
                    break;
                }
            }
            ++p_;
            out_ += char(0);
        } else if (c == '(') {
            // Each list raises the depth handed to its elements, so nested lists count toward
            // kMaxDepth. Elements are separated only by white space.
            Enter(depth);
            ++p_;
            out_ += char(vaList);
            for (;;) {
                SkipWhite();
                if (Peek() == ')') break;
                if (AtEnd()) Fail("')' expected");
                ConvertValue(depth, true);
            }
            ++p_;
            out_ += char(vaNull);
        } else if (c == '{') {
            ConvertBinary();
        } else if (c == '<') {
            // Each item is "item [n]", then properties, then "end". The optional index must fit 32
            // bits, so AppendInteger never writes vaInt64 for it, and the printer recognizes only
            // Int8, Int16 and Int32 tags as an index.
            Enter(depth);
            ++p_;
            out_ += char(vaCollection);
            for (;;) {
                SkipWhite();
                if (Peek() == '>') break;
                const std::string_view w = PeekIdent();
                if (!SameText(w, "item")) Fail("'item' or '>' expected");
                p_ += w.size();
                SkipWhite();
                if (Peek() == '[') {
                    ++p_;
                    SkipWhite();
                    const size_t at = p_;
                    const int64_t index = IntegerToken();
                    if (index < INT32_MIN || index > INT32_MAX) FailAt(at, "Integer out of range");
                    AppendInteger(out_, index);
                    Expect(']', "']'");
                }
                out_ += char(vaList);
                // Properties of an item count one level deeper than the collection, so lists
                // inside them are limited too.
                int itemDepth = depth;
                Enter(itemDepth);
                for (;;) {
                    const std::string_view pw = PeekIdent();
                    // Items hold only properties; a child block or any other token fails here.
                    if (pw.empty()) Fail("'end' expected");
                    if (SameText(pw, "end")) {
                        p_ += pw.size();
                        break;
                    }
                    ConvertProperty(itemDepth);
                }
                out_ += char(vaNull);
            }
            ++p_;
            out_ += char(vaNull);
        } else {
            Fail("Invalid property value");
        }
    }

    // INF, -INF and NAN, as the binary-to-text direction writes a non-finite float.
    bool SpecialFloat(std::string_view w, bool negative) {
        // Writes a fixed vaExtended pattern. NAN differs from INF only in byte 7, and a minus sets
        // the top bit of byte 9, the same bit the printer reads to put back the '-'.
        uint8_t b[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
        if (w == "INF") {
        } else if (w == "NAN") {
            b[7] = 0xC0;
        } else {
            return false;
        }
        if (negative) b[9] |= 0x80;
        out_ += char(vaExtended);
        out_.append(reinterpret_cast<const char*>(b), 10);
        return true;
    }

    std::string_view text_;
    std::string& out_;
    size_t p_ = 0;
};

int LineOf(std::string_view text, size_t offset) {
    int line = 1;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

}  // namespace

// On any failure the output is cut back to its length before the call, so a half-converted block
// never stays in the caller's string.
size_t ObjectTextToBinary(std::string_view text, size_t pos, std::string& out) {
    const size_t mark = out.size();
    try {
        TextToBinary converter(text, out);
        return converter.Convert(pos);
    } catch (const ParseFailure& f) {
        out.resize(mark);
        throw EParserError(Format("Line %d: %s", LineOf(text, f.Offset), f.Message), std::min(f.Offset, text.size()));
    } catch (...) {
        out.resize(mark);
        throw;
    }
}

// Uses the same white-space test as the parser, and answers true when pos is at or past the end.
bool OnlyWhiteSpaceFrom(std::string_view text, size_t pos) {
    for (size_t i = pos; i < text.size(); ++i)
        if (uint8_t(text[i]) > ' ') return false;
    return true;
}

// A memory stream is parsed in place from its start, so lines and offsets already count from the
// stream's start. Any other stream is read from start on, and the error is corrected afterwards.
void ObjectTextToBinary(TStream& input, TStream& output) {
    const int64_t start = input.GetPosition();
    std::string out;
    std::string_view content;
    if (object_text::MemoryOf(input, content)) {
        // Line numbers count from the start of the stream: the parser counts from the view's start.
        const size_t end = ObjectTextToBinary(content, std::min(size_t(start), content.size()), out);
        output.WriteBuffer(out);
        // The view covers the whole stream, so end is already an absolute position.
        input.SetPosition(int64_t(end));
        return;
    }
    // Positions in this copy count from start, so the end found is added to start when the stream
    // is repositioned.
    const std::string text = input.ReadToEnd();
    size_t end;
    try {
        end = ObjectTextToBinary(text, 0, out);
    } catch (const EParserError& e) {
        // Count lines and the offset from the start of the stream, not from where this block began.
        std::string message = e.Message;
        if (start > 0) {
            input.SetPosition(0);
            std::string before(size_t(start), '\0');
            const int64_t got = input.Read(before.data(), start);
            int extra = 0;
            for (int64_t i = 0; i < got; ++i)
                if (before[size_t(i)] == '\n') ++extra;
            input.SetPosition(start);
            if (extra > 0 && message.rfind("Line ", 0) == 0) {
                const size_t colon = message.find(':');
                // The digits sit between "Line " (five characters) and the first colon, as the
                // memory overload formats the message.
                const int line = StrToInt(message.substr(5, colon - 5));
                message = Format("Line %d%s", line + extra, message.substr(colon));
            }
        }
        // The offset too is shifted to count from the stream's start.
        throw EParserError(message, size_t(start) + e.Offset());
    }
    output.WriteBuffer(out);
    input.SetPosition(start + int64_t(end));
}

}  // namespace qva
