/*
 * Converts a streamed object between its text form and its tagged binary form. TextToBinary is a
 * recursive-descent parser over a string_view that appends tag bytes to an output string.
 * BinaryToText walks the tags and writes indented text with CR LF endings. Both throw ParseFailure
 * with a byte offset. The public entry points catch it, cut the output back to where they began
 * and throw EParserError with a line number or EReadError with an offset. The stream overloads
 * convert the rest of the input and leave it positioned after the part consumed; the resource
 * functions add or skip a header that names the resource.
 */
#include "core/object_text.h"

#include "core/component_stream_format.h"
#include "core/decimal_float.h"
#include "core/format.h"
#include "core/strings.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace qva {
namespace {

// Objects, lists, collections and items nested deeper than this are refused rather than risking
// the stack on a hostile file.
constexpr int kMaxDepth = 200;

// A failure at a byte offset of the input; the public entry points turn it into the exception with
// a line number (text) or an offset (binary).
struct ParseFailure {
    // The offset is into the string passed to the converter, not into the stream it came from.
    size_t Offset;
    std::string Message;
};

// Identifiers are ASCII only; bytes of 0x80 and above never start or continue one.
inline bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Returning -1 for a non-hex character is how the digit loops know where to stop.
inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Little-endian, least significant byte first: 0x01020304 becomes 04 03 02 01.
void AppendU32(std::string& out, uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = char(uint8_t(v >> (8 * i)));
    out.append(b, 4);
}
void AppendU64(std::string& out, uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = char(uint8_t(v >> (8 * i)));
    out.append(b, 8);
}

// The integer of the smallest tag that holds it.
void AppendInteger(std::string& out, int64_t v) {
    // For example 100 takes vaInt8, 200 takes vaInt16 with the bytes C8 00, and 40000 takes
    // vaInt32.
    if (v >= -128 && v <= 127) {
        out += char(vaInt8);
        out += char(uint8_t(v));
    } else if (v >= -32768 && v <= 32767) {
        out += char(vaInt16);
        out += char(uint8_t(v));
        out += char(uint8_t(uint16_t(v) >> 8));
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        out += char(vaInt32);
        AppendU32(out, uint32_t(int32_t(v)));
    } else {
        out += char(vaInt64);
        AppendU64(out, uint64_t(v));
    }
}

// ---------------------------------------------------------------------------------------------
// Text -> binary

class TextToBinary {
public:
    TextToBinary(std::string_view text, std::string& out) : text_(text), out_(out) {}

    // Starts reading at pos, appends the signature and one object to out_, and returns the offset
    // just after the object's final "end". Any text after that is left for the caller to check.
    size_t Convert(size_t pos) {
        p_ = pos;
        SkipWhite();
        out_.append(kFilerSignature, 4);
        ConvertObject(0);
        return p_;
    }

private:
    // FailAt takes the start of a token, so the reported line is where the token began rather than
    // where scanning stopped.
    [[noreturn]] void Fail(const std::string& message) { throw ParseFailure{p_, message}; }
    [[noreturn]] void FailAt(size_t at, const std::string& message) { throw ParseFailure{at, message}; }

    bool AtEnd() const { return p_ >= text_.size(); }
    char Peek() const { return p_ < text_.size() ? text_[p_] : '\0'; }

    // Every byte up to and including space counts as whitespace, control characters included.
    void SkipWhite() {
        while (p_ < text_.size() && uint8_t(text_[p_]) <= ' ') ++p_;
    }

    void Expect(char c, const char* what) {
        SkipWhite();
        if (Peek() != c) Fail(Format("%s expected", what));
        ++p_;
    }

    // The returned view points into text_ and stays valid as long as the input text does.
    std::string_view Ident() {
        SkipWhite();
        if (!IsIdentStart(Peek())) Fail("Identifier expected");
        const size_t start = p_;
        while (p_ < text_.size() && IsIdentChar(text_[p_])) ++p_;
        return text_.substr(start, p_ - start);
    }

    // Identifiers joined by points: property paths and references into other components.
    std::string_view DottedIdent() {
        const std::string_view first = Ident();
        const size_t start = first.data() - text_.data();
        // A point continues the name only when a letter or underscore follows it, so "Font.Name"
        // is one name while "a.1" stops before the point.
        while (p_ + 1 < text_.size() && text_[p_] == '.' && IsIdentStart(text_[p_ + 1])) {
            ++p_;
            while (p_ < text_.size() && IsIdentChar(text_[p_])) ++p_;
        }
        return text_.substr(start, p_ - start);
    }

    // The next identifier without consuming it (empty when there is none).
    std::string_view PeekIdent() {
        // The whitespace is consumed even though the identifier is not, which is why callers can
        // step over the word with p_ += word.size().
        SkipWhite();
        size_t q = p_;
        if (q >= text_.size() || !IsIdentStart(text_[q])) return {};
        while (q < text_.size() && IsIdentChar(text_[q])) ++q;
        return text_.substr(p_, q - p_);
    }

    // A short string is one length byte followed by the bytes, so anything over 255 bytes is
    // refused.
    void AppendShortString(std::string_view s) {
        if (s.size() > 255) Fail("Identifier too long");
        out_ += char(uint8_t(s.size()));
        out_.append(s);
    }

    static bool IsHeaderWord(std::string_view w) {
        return SameText(w, "object") || SameText(w, "inherited") || SameText(w, "inline");
    }

    // depth is a copy held by each caller, so only real nesting raises it and siblings do not add
    // up.
    void Enter(int& depth) {
        if (++depth > kMaxDepth) Fail("Nesting too deep");
    }

    // The binary layout is: an optional flag byte with a position, the class name, the object
    // name, the properties, a zero, the children, and another zero. "object Form1: TForm1" stores
    // class TForm1 and name Form1; "object TForm1" stores class TForm1 and an empty name.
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
        // The flag byte is written only when a flag is set, so a plain object starts directly with
        // its class name. BinaryToText recognises the flag byte by its high nibble.
        if (flags) {
            out_ += char(uint8_t(0xF0 | flags));
            if (hasPos) AppendInteger(out_, position);
        }
        AppendShortString(className);
        AppendShortString(name);
        // Properties first, then the children.
        for (;;) {
            // The property list ends at "end" or at a nested header word, so "object", "inherited"
            // and "inline" cannot be used as property names here.
            const std::string_view w = PeekIdent();
            if (w.empty()) Fail("Identifier expected");
            if (SameText(w, "end") || IsHeaderWord(w)) break;
            ConvertProperty(depth);
        }
        out_ += char(vaNull);
        for (;;) {
            const std::string_view w = PeekIdent();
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

    // Reads an optional sign, then "$" with hex digits or decimal digits. Digits run straight into
    // an identifier character, as in "12ab", are refused. Every error points at the start of the
    // number.
    int64_t IntegerToken() {
        const size_t start = p_;
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') negative = text_[p_++] == '-';
        uint64_t v = 0;
        bool any = false;
        if (Peek() == '$') {
            ++p_;
            int h;
            while (p_ < text_.size() && (h = HexValue(text_[p_])) >= 0) {
                // The check runs before each shift, so at most 16 significant hex digits fit;
                // leading zeros never trip it.
                if (v >> 60) FailAt(start, "Integer out of range");
                v = (v << 4) | uint64_t(h);
                ++p_;
                any = true;
            }
        } else {
            while (p_ < text_.size() && IsDigit(text_[p_])) {
                const uint64_t d = uint64_t(text_[p_] - '0');
                // Checked before multiplying, so 18446744073709551615 is accepted here and one
                // more is refused.
                if (v > (UINT64_MAX - d) / 10) FailAt(start, "Integer out of range");
                v = v * 10 + d;
                ++p_;
                any = true;
            }
        }
        if (!any || (p_ < text_.size() && IsIdentChar(text_[p_]))) FailAt(start, "Invalid number");
        if (negative) {
            // A negative magnitude may reach 2^63, so "-9223372036854775808" wraps through
            // unsigned arithmetic to INT64_MIN.
            if (v > uint64_t(INT64_MAX) + 1) FailAt(start, "Integer out of range");
            return int64_t(0 - v);
        }
        // Hexadecimal spells the bits of a 64-bit value; decimal must fit.
        if (v > uint64_t(INT64_MAX) && text_[start] != '$') FailAt(start, "Integer out of range");
        return int64_t(v);
    }

    // Scans ahead with q while leaving p_ at the start, so the integer path can hand the same text
    // to IntegerToken. "12" is an integer; "1.5", "1e5", "2s", "2d" and "12c" are floats. A number
    // after "$" is always an integer.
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
        char suffix = 0;
        if (q < text_.size()) {
            const char c = text_[q];
            // A suffix letter counts only when no identifier character follows it. In "1dx" the
            // "d" is not a suffix, and the integer path then refuses the number.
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
        // p_ moves past the suffix letter, which is not part of the text handed to the decimal
        // parser.
        p_ = q + (suffix ? 1 : 0);
        if (p_ < text_.size() && IsIdentChar(text_[p_])) FailAt(start, "Invalid number");
        AppendFloat(number, suffix, start);
    }

    // The suffix chooses the precision for parsing: "s" single, "d" double, and both currency and
    // no suffix extended.
    void AppendFloat(std::string_view number, char suffix, size_t start) {
        TBinaryFloat f;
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
                // The "d" suffix is stored under vaDate as the 8 bytes of a double.
                out_ += char(vaDate);
                AppendU64(out_, std::bit_cast<uint64_t>(BinaryFloatToDouble(f)));
                break;
            }
            case 'c': {
                // The text holds the currency's scaled 64-bit integer; round half to even.
                if (f.Mantissa != 0 && std::bit_width(f.Mantissa) + f.Exponent > 63)
                    FailAt(start, "Currency value out of range");
                // The parsed value is Mantissa times 2 to the power Exponent, and the check above
                // keeps its magnitude below 2^63. For example 5 with exponent 62 has width 3 + 62
                // = 65 and is refused.
                uint64_t mag;
                if (f.Exponent >= 0) {
                    mag = f.Mantissa << f.Exponent;
                } else if (-f.Exponent >= 64) {
                    mag = 0;  // below one half
                    // Here the value is Mantissa / 2^64. It rounds to 1 only when it is above one
                    // half; exactly one half rounds to the even 0.
                    if (-f.Exponent == 64 && f.Mantissa > (uint64_t(1) << 63)) mag = 1;
                } else {
                    const int sh = -f.Exponent;
                    mag = f.Mantissa >> sh;
                    const uint64_t rest = f.Mantissa & ((uint64_t(1) << sh) - 1);
                    const uint64_t half = uint64_t(1) << (sh - 1);
                    if (rest > half || (rest == half && (mag & 1))) ++mag;
                }
                out_ += char(vaCurrency);
                // A negative value is stored by unsigned negation, giving the two's complement bit
                // pattern.
                AppendU64(out_, f.Negative ? 0 - mag : mag);
                break;
            }
            default: {
                // Without a suffix the value is stored as the 10 bytes of an extended float.
                out_ += char(vaExtended);
                uint8_t b[10];
                BinaryFloatToExtended(f, b);
                out_.append(reinterpret_cast<const char*>(b), 10);
            }
        }
    }

    // 'text'#13'more' + 'next line': quoted pieces and #codes, joined by + across lines.
    void ConvertString() {
        // Codes collect as 8-bit bytes until one above 255 appears; from then on everything goes
        // into wide as UTF-16.
        std::string bytes;
        std::u16string wide;
        bool isWide = false;
        // Codes above 0xFFFF become a surrogate pair. For example 0x1F600 minus 0x10000 is 0xF600,
        // which gives 0xD83D and 0xDE00.
        auto add = [&](uint32_t code) {
            if (!isWide && code > 255) {
                isWide = true;
                wide.reserve(bytes.size() + 16);
                // The bytes already collected move into wide, each as the code of its value from 0
                // to 255.
                for (unsigned char c : bytes) wide += char16_t(c);
            }
            if (!isWide) {
                bytes += char(uint8_t(code));
            } else if (code > 0xFFFF) {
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
                        // A quoted piece may not cross a line break; longer strings are joined
                        // across lines with "+".
                        if (p_ >= text_.size() || text_[p_] == '\n' || text_[p_] == '\r')
                            Fail("Unterminated string");
                        const char* from = text_.data() + p_;
                        // memchr finds the next quote, and the run stops at the first line break
                        // before it. If the run stops anywhere but at the quote, the string is
                        // unterminated.
                        const void* quote = std::memchr(from, '\'', text_.size() - p_);
                        const size_t stop = quote ? size_t(static_cast<const char*>(quote) - text_.data())
                                                  : text_.size();
                        size_t run = p_;
                        while (run < stop && text_[run] != '\n' && text_[run] != '\r') ++run;
                        // While still narrow, the bytes between the quotes are copied as they are,
                        // bytes of 0x80 and above included.
                        if (!isWide) bytes.append(text_.data() + p_, run - p_);
                        else
                            for (size_t k = p_; k < run; ++k) add(uint8_t(text_[k]));
                        p_ = run;
                        if (p_ >= text_.size() || text_[p_] != '\'') Fail("Unterminated string");
                        ++p_;
                        // A doubled quote inside a piece stands for one quote and continues the
                        // same piece, so 'it''s' gives it's.
                        if (Peek() == '\'') {
                            add('\'');
                            ++p_;
                            continue;
                        }
                        break;
                    }
                } else if (c == '#') {
                    any = true;
                    const size_t start = p_;
                    ++p_;
                    uint32_t code = 0;
                    bool digits = false;
                    // "#$41" and "#65" both give 65. The limit of 0x10FFFF is checked after each
                    // digit, so a long run of digits cannot overflow code.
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
            // The position is restored when no "+" follows, so the whitespace after the string is
            // left for the next token.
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
        // A wide string is stored as vaWString with its count of UTF-16 units and each unit low
        // byte first. Otherwise up to 255 bytes use vaString with one length byte, and anything
        // longer uses vaLString with four, so 300 bytes take vaLString.
        if (isWide) {
            out_ += char(vaWString);
            AppendU32(out_, uint32_t(wide.size()));
            const size_t at = out_.size();
            out_.resize(at + wide.size() * 2);
            for (size_t k = 0; k < wide.size(); ++k) {
                out_[at + 2 * k] = char(uint8_t(wide[k]));
                out_[at + 2 * k + 1] = char(uint8_t(wide[k] >> 8));
            }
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

    // Reads hex digit pairs up to "}". Whitespace is skipped anywhere, even between the two digits
    // of a byte, so "{0A 1 b}" gives the bytes 0A and 1B. The length is written as zero first and
    // filled in once the data is known.
    void ConvertBinary() {
        ++p_;  // {
        out_ += char(vaBinary);
        const size_t lengthAt = out_.size();
        AppendU32(out_, 0);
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
        // Lengths above INT32_MAX are refused, the same bound the Length check in BinaryToText
        // applies when reading.
        if (length > uint64_t(INT32_MAX)) Fail("Binary value too long");
        for (int i = 0; i < 4; ++i) out_[lengthAt + size_t(i)] = char(uint8_t(length >> (8 * i)));
    }

    // Dispatches on the first character of the value. inList refuses Null, whose vaNull tag is
    // also the byte that ends a binary list.
    void ConvertValue(int depth, bool inList) {
        SkipWhite();
        const char c = Peek();
        if (c == '\'' || c == '#') {
            ConvertString();
        } else if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && p_ + 1 < text_.size() &&
                                               (IsDigit(text_[p_ + 1]) || text_[p_ + 1] == '$' ||
                                                text_[p_ + 1] == '.'))) {
            // A sign counts as the start of a number only when a digit, "$" or "." follows it; a
            // sign followed by a letter takes the -INF branch below.
            ConvertNumber();
        } else if (c == '-' && p_ + 1 < text_.size() && IsIdentStart(text_[p_ + 1])) {
            // -INF
            const size_t start = p_;
            ++p_;
            const std::string_view w = Ident();
            // After a minus only INF and NAN are accepted; "-Foo" is an invalid value.
            if (!SpecialFloat(w, true)) FailAt(start, "Invalid property value");
        } else if (IsIdentStart(c)) {
            const std::string_view w = DottedIdent();
            // True, False, nil and Null match without regard to case, but SpecialFloat compares
            // exactly. So "inf" is stored as an identifier, and any other dotted name becomes
            // vaIdent.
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
            ++p_;
            // Set elements are stored as short strings, and the empty short string, a single zero
            // byte, ends the set: "[]" gives vaSet followed by 0.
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
            // Lists count toward the same nesting limit as objects, so deeply nested parentheses
            // are refused too.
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
            Enter(depth);
            ++p_;
            // Each item is an optional integer index from "[n]", then vaList, its properties and
            // vaNull. A final vaNull ends the collection.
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
                    // The index is kept within 32 bits because BinaryToText takes only Int8, Int16
                    // and Int32 tags as an item index.
                    if (index < INT32_MIN || index > INT32_MAX) FailAt(at, "Integer out of range");
                    AppendInteger(out_, index);
                    Expect(']', "']'");
                }
                out_ += char(vaList);
                int itemDepth = depth;
                Enter(itemDepth);
                for (;;) {
                    const std::string_view pw = PeekIdent();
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
        // Writes a fixed ten-byte extended pattern. NAN changes one byte, and a leading minus sets
        // the high bit of the last byte. Only the exact upper-case words match.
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

// ---------------------------------------------------------------------------------------------
// Binary -> text

class BinaryToText {
public:
    BinaryToText(std::string_view in, std::string& out) : in_(in), out_(out) {}

    // The input must hold the signature at pos. The return value is the offset just after the
    // closing zero of the top object.
    size_t Convert(size_t pos) {
        p_ = pos;
        if (in_.size() - p_ < 4 || std::memcmp(in_.data() + p_, kFilerSignature, 4) != 0)
            Fail("Invalid stream format");
        p_ += 4;
        ConvertObject(0);
        return p_;
    }

private:
    [[noreturn]] void Fail(const std::string& message) { throw ParseFailure{p_, message}; }

    // Compares n with the bytes left rather than adding n to p_, so a huge n cannot wrap.
    void Need(size_t n) {
        if (in_.size() - p_ < n) Fail("Unexpected end of stream");
    }
    uint8_t Byte() {
        Need(1);
        return uint8_t(in_[p_++]);
    }
    uint8_t PeekByte() {
        Need(1);
        return uint8_t(in_[p_]);
    }
    uint32_t U32() {
        Need(4);
        const uint32_t v = uint32_t(uint8_t(in_[p_])) | (uint32_t(uint8_t(in_[p_ + 1])) << 8) |
                           (uint32_t(uint8_t(in_[p_ + 2])) << 16) | (uint32_t(uint8_t(in_[p_ + 3])) << 24);
        p_ += 4;
        return v;
    }
    uint64_t U64() {
        const uint64_t lo = U32();
        return lo | (uint64_t(U32()) << 32);
    }
    std::string_view ShortString() {
        const size_t n = Byte();
        Need(n);
        const std::string_view s = in_.substr(p_, n);
        p_ += n;
        return s;
    }
    // The length of a long string or binary value, checked against what is left before anything is
    // allocated.
    size_t Length(size_t unit) {
        const uint32_t n = U32();
        // The check happens before any allocation. For example, n = 10 with unit 2 needs 20 bytes
        // left in the input.
        if (n > uint32_t(INT32_MAX) || uint64_t(n) * unit > in_.size() - p_) Fail("Invalid length");
        return n;
    }

    // Indentation is two spaces per level after a CR LF.
    void NewLine(int level) {
        out_ += "\r\n";
        out_.append(size_t(level) * 2, ' ');
    }

    void Enter(int& depth) {
        if (++depth > kMaxDepth) Fail("Nesting too deep");
    }

    // Small tags are sign-extended to 64 bits. On a tag that is not an integer, p_ goes back to
    // the tag so the error offset names it.
    int64_t ReadInteger() {
        const size_t at = p_;
        switch (Byte()) {
            case vaInt8: Need(1); return int8_t(in_[p_++]);
            case vaInt16: {
                Need(2);
                const int16_t v = int16_t(uint16_t(uint8_t(in_[p_]) | (uint8_t(in_[p_ + 1]) << 8)));
                p_ += 2;
                return v;
            }
            case vaInt32: return int32_t(U32());
            case vaInt64: return int64_t(U64());
        }
        p_ = at;
        Fail("Integer expected");
    }

    void ConvertObject(int level) {
        // depth starts at level, so objects and the lists and collections inside them count toward
        // one limit.
        int depth = level;
        Enter(depth);
        uint8_t flags = 0;
        int64_t position = 0;
        // The flag byte is recognised by its high nibble, matching the 0xF0 | flags that
        // TextToBinary writes.
        if ((PeekByte() & 0xF0) == 0xF0) {
            flags = Byte() & 0x0F;
            if (flags & ffChildPos) position = ReadInteger();
        }
        const std::string_view className = ShortString();
        const std::string_view name = ShortString();
        // Produces lines such as "  object Button1: TButton [2]", with the name and ": " left out
        // when the name is empty.
        out_.append(size_t(level) * 2, ' ');
        out_ += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
        if (!name.empty()) {
            out_ += name;
            out_ += ": ";
        }
        out_ += className;
        if (flags & ffChildPos) {
            out_ += " [";
            out_ += std::to_string(position);
            out_ += ']';
        }
        out_ += "\r\n";
        while (PeekByte() != 0) ConvertProperty(level + 1, depth);
        // Skips the zero byte after the properties; the loop below reads children up to the second
        // zero.
        ++p_;
        while (PeekByte() != 0) ConvertObject(level + 1);
        ++p_;
        out_.append(size_t(level) * 2, ' ');
        out_ += "end\r\n";
    }

    void ConvertProperty(int level, int depth) {
        out_.append(size_t(level) * 2, ' ');
        out_ += ShortString();
        out_ += " = ";
        ConvertValue(level, depth);
        out_ += "\r\n";
    }

    // Writes a string as quoted runs of printable units and "#code" for the rest, with lines of at
    // most 64 units joined by " +". A string longer than 64 units starts on a new line, and "ab"
    // followed by CR is written as 'ab'#13.
    template <typename Unit>
    void WriteUnits(const Unit* s, size_t n, int level, bool asciiOnly) {
        if (n == 0) {
            out_ += "''";
            return;
        }
        const int inner = level + 1;
        if (n > 64) NewLine(inner);
        size_t i = 0, k = 0;
        // The quote is never printable and comes out as #39. asciiOnly, used for wide and UTF-8
        // strings, writes codes above 126 as #codes, while byte strings keep bytes 127 to 255
        // inside the quotes.
        auto printable = [&](uint32_t c) { return c >= ' ' && c != '\'' && !(asciiOnly && c > 126); };
        while (i < n) {
            bool lineBreak = false;
            if (printable(uint32_t(s[i]))) {
                const size_t j = i;
                do {
                    ++i;
                } while (i < n && printable(uint32_t(s[i])) && i - k < 64);
                // k is the unit index where the current output line began; once 64 units have
                // passed since k, a break follows this piece.
                if (i - k >= 64) {
                    lineBreak = true;
                    k = i;
                }
                out_ += '\'';
                for (size_t m = j; m < i; ++m) out_ += char(s[m]);
                out_ += '\'';
            } else {
                out_ += '#';
                out_ += std::to_string(uint32_t(s[i]));
                ++i;
                if (i - k >= 64) {
                    lineBreak = true;
                    k = i;
                }
            }
            // No " +" is written after the final piece.
            if (lineBreak && i < n) {
                out_ += " +";
                NewLine(inner);
            }
        }
    }

    void WriteBytes(std::string_view s, int level) {
        WriteUnits(reinterpret_cast<const uint8_t*>(s.data()), s.size(), level, false);
    }

    void WriteFloat(const TBinaryFloat& f, TFloatFormat format) { out_ += FormatDecimalFloat(f, format); }

    void WriteNonFinite(bool negative, bool nan) {
        if (negative) out_ += '-';
        out_ += nan ? "NAN" : "INF";
    }

    // at is kept so an unknown tag can be reported at its own offset.
    void ConvertValue(int level, int depth) {
        const size_t at = p_;
        const uint8_t tag = Byte();
        switch (tag) {
            case vaNull: out_ += "Null"; break;
            case vaList: {
                Enter(depth);
                out_ += '(';
                while (PeekByte() != 0) {
                    NewLine(level + 1);
                    ConvertValue(level + 1, depth);
                }
                ++p_;
                out_ += ')';
                break;
            }
            case vaInt8:
            case vaInt16:
            case vaInt32:
            case vaInt64:
                // Steps back onto the tag so that ReadInteger reads the tag and the value
                // together.
                p_ = at;
                out_ += std::to_string(ReadInteger());
                break;
            case vaExtended: {
                Need(10);
                const uint8_t* b = reinterpret_cast<const uint8_t*>(in_.data() + p_);
                p_ += 10;
                TBinaryFloat f;
                // Finite values are formatted as decimal. Otherwise INF or NAN is written from the
                // sign and the remaining bytes, in the spellings SpecialFloat reads back.
                if (ExtendedToBinaryFloat(b, f)) WriteFloat(f, TFloatFormat::Extended);
                else WriteNonFinite((b[9] & 0x80) != 0, (b[7] & 0x7F) != 0 || b[6] || b[5] || b[4] || b[3] || b[2] || b[1] || b[0]);
                break;
            }
            case vaSingle: {
                const float v = std::bit_cast<float>(U32());
                // v != v holds only for NaN, and v - v != 0 also catches infinity, because
                // infinity minus infinity is NaN.
                if (v != v || v - v != 0) WriteNonFinite(std::signbit(v), v != v);
                else WriteFloat(DoubleToBinaryFloat(v), TFloatFormat::Single);
                out_ += 's';
                break;
            }
            case vaDate: {
                const double v = std::bit_cast<double>(U64());
                if (v != v || v - v != 0) WriteNonFinite(std::signbit(v), v != v);
                else WriteFloat(DoubleToBinaryFloat(v), TFloatFormat::Double);
                out_ += 'd';
                break;
            }
            case vaCurrency:
                // Currency is written as its raw scaled 64-bit integer followed by "c", the form
                // the currency branch of AppendFloat parses.
                out_ += std::to_string(int64_t(U64()));
                out_ += 'c';
                break;
            case vaString: {
                const size_t n = Byte();
                Need(n);
                WriteBytes(in_.substr(p_, n), level);
                p_ += n;
                break;
            }
            case vaLString: {
                const size_t n = Length(1);
                WriteBytes(in_.substr(p_, n), level);
                p_ += n;
                break;
            }
            case vaWString: {
                const size_t n = Length(2);
                // Length(2) has already checked that 2n bytes remain; each unit is read low byte
                // first.
                std::u16string w(n, u'\0');
                for (size_t i = 0; i < n; ++i)
                    w[i] = char16_t(uint8_t(in_[p_ + 2 * i]) | (uint8_t(in_[p_ + 2 * i + 1]) << 8));
                p_ += 2 * n;
                WriteUnits(w.data(), n, level, true);
                break;
            }
            case vaUTF8String: {
                const size_t n = Length(1);
                // The bytes are decoded to code points first, so a code point outside ASCII
                // becomes one #code instead of several bytes.
                const std::u32string codes = DecodeUtf8(in_.substr(p_, n));
                p_ += n;
                WriteUnits(codes.data(), codes.size(), level, true);
                break;
            }
            case vaIdent: out_ += ShortString(); break;
            case vaFalse: out_ += "False"; break;
            case vaTrue: out_ += "True"; break;
            case vaNil: out_ += "nil"; break;
            case vaBinary: {
                const size_t n = Length(1);
                static const char kHex[] = "0123456789ABCDEF";
                out_ += '{';
                size_t i = 0;
                do {
                    NewLine(level + 1);
                    // Each line holds at most 32 bytes, that is 64 hex digits. A zero-length value
                    // still writes one empty line, because the loop runs at least once.
                    const size_t line = std::min<size_t>(32, n - i);
                    const size_t at2 = out_.size();
                    out_.resize(at2 + line * 2);
                    char* d = out_.data() + at2;
                    for (size_t k = 0; k < line; ++k) {
                        const uint8_t v = uint8_t(in_[p_ + i + k]);
                        d[2 * k] = kHex[v >> 4];
                        d[2 * k + 1] = kHex[v & 15];
                    }
                    i += line;
                } while (i < n);
                p_ += n;
                out_ += '}';
                break;
            }
            case vaSet: {
                out_ += '[';
                bool first = true;
                for (;;) {
                    // Elements are read until the empty short string that ends the set.
                    const std::string_view e = ShortString();
                    if (e.empty()) break;
                    if (!first) out_ += ", ";
                    out_ += e;
                    first = false;
                }
                out_ += ']';
                break;
            }
            case vaCollection: {
                Enter(depth);
                out_ += '<';
                while (PeekByte() != 0) {
                    NewLine(level + 1);
                    out_ += "item";
                    const uint8_t next = PeekByte();
                    // Only Int8, Int16 and Int32 tags are taken as an item index; after the index
                    // the next byte must be vaList.
                    if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                        out_ += " [";
                        out_ += std::to_string(ReadInteger());
                        out_ += ']';
                    }
                    out_ += "\r\n";
                    if (Byte() != vaList) {
                        // Steps back so the offset in the error names the unexpected byte.
                        --p_;
                        Fail("Invalid collection item");
                    }
                    int itemDepth = depth;
                    Enter(itemDepth);
                    while (PeekByte() != 0) ConvertProperty(level + 2, itemDepth);
                    ++p_;
                    out_.append(size_t(level + 1) * 2, ' ');
                    out_ += "end";
                }
                ++p_;
                out_ += '>';
                break;
            }
            default:
                p_ = at;
                Fail(Format("Invalid value type %d", int(tag)));
        }
    }

    // Invalid sequences keep their bytes as codes 128-255 rather than failing: the text then
    // still shows what the stream held.
    static std::u32string DecodeUtf8(std::string_view s) {
        std::u32string r;
        r.reserve(s.size());
        size_t i = 0;
        while (i < s.size()) {
            const uint8_t c = uint8_t(s[i]);
            // The lead byte fixes the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
            // 11110xxx four. Anything else, such as a stray continuation byte, gets 0 and is
            // invalid.
            int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            uint32_t code = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            bool ok = len > 0 && i + size_t(len) <= s.size();
            for (int k = 1; ok && k < len; ++k) {
                const uint8_t cc = uint8_t(s[i + size_t(k)]);
                if ((cc & 0xC0) != 0x80) ok = false;
                code = (code << 6) | (cc & 0x3F);
            }
            // Code points above 0x10FFFF, surrogates and overlong forms are refused. C3 A9 gives
            // 0xE9, but C0 80 is overlong and yields 0xC0 and then 0x80 one byte at a time.
            if (ok && (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
                       (len == 2 && code < 0x80) || (len == 3 && code < 0x800) || (len == 4 && code < 0x10000)))
                ok = false;
            if (!ok) {
                r += char32_t(c);
                ++i;
            } else {
                r += char32_t(code);
                i += size_t(len);
            }
        }
        return r;
    }

    std::string_view in_;
    std::string& out_;
    size_t p_ = 0;
};

// Line numbers start at 1 and count the LF bytes before the offset; an offset past the end is
// clamped.
int LineOf(std::string_view text, size_t offset) {
    int line = 1;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// start records where reading began, because the converters' offsets are relative to the returned
// string.
std::string ReadRest(TStream& input, int64_t& start) {
    start = input.GetPosition();
    return input.ReadToEnd();
}

}  // namespace

size_t ObjectTextToBinary(std::string_view text, size_t pos, std::string& out) {
    // out may already hold data; on any failure it is cut back to this mark, so a failed
    // conversion adds nothing.
    const size_t mark = out.size();
    try {
        TextToBinary converter(text, out);
        return converter.Convert(pos);
    } catch (const ParseFailure& f) {
        out.resize(mark);
        // A parse failure becomes an EParserError of the form "Line N: message".
        throw EParserError(Format("Line %d: %s", LineOf(text, f.Offset), f.Message));
    } catch (...) {
        out.resize(mark);
        throw;
    }
}

size_t ObjectBinaryToText(std::string_view binary, size_t pos, std::string& out) {
    const size_t mark = out.size();
    try {
        BinaryToText converter(binary, out);
        return converter.Convert(pos);
    } catch (const ParseFailure& f) {
        out.resize(mark);
        throw EReadError(Format("Offset %d: %s", int64_t(f.Offset), f.Message));
    } catch (...) {
        out.resize(mark);
        throw;
    }
}

// Returns true when only bytes up to space follow pos, and also when pos is at or past the end.
// Callers can use it to check what is left after a conversion.
bool OnlyWhiteSpaceFrom(std::string_view text, size_t pos) {
    for (size_t i = pos; i < text.size(); ++i)
        if (uint8_t(text[i]) > ' ') return false;
    return true;
}

void ObjectTextToBinary(TStream& input, TStream& output) {
    int64_t start = 0;
    const std::string text = ReadRest(input, start);
    std::string out;
    out.reserve(text.size());
    size_t end;
    try {
        end = ObjectTextToBinary(text, 0, out);
    } catch (EParserError& e) {
        // Count lines from the start of the stream, not from where this block began.
        if (start > 0) {
            input.SetPosition(0);
            std::string before(size_t(start), '\0');
            const int64_t got = input.Read(before.data(), start);
            int extra = 0;
            for (int64_t i = 0; i < got; ++i)
                if (before[size_t(i)] == '\n') ++extra;
            input.SetPosition(start);
            // Only messages that begin with "Line " are rewritten; the text from the colon on is
            // kept as it was.
            if (extra > 0 && e.Message.rfind("Line ", 0) == 0) {
                const size_t colon = e.Message.find(':');
                const int line = StrToInt(e.Message.substr(5, colon - 5));
                e.Message = Format("Line %d%s", line + extra, e.Message.substr(colon));
            }
        }
        throw;
    }
    output.WriteBuffer(out);
    // On success the input is left just after the consumed text, so several objects in one stream
    // can be read one after another. On failure output receives nothing.
    input.SetPosition(start + int64_t(end));
}

void ObjectBinaryToText(TStream& input, TStream& output) {
    int64_t start = 0;
    const std::string binary = ReadRest(input, start);
    std::string out;
    out.reserve(binary.size() * 2);
    const size_t end = ObjectBinaryToText(binary, 0, out);
    output.WriteBuffer(out);
    input.SetPosition(start + int64_t(end));
}

// Reads one byte and steps back over it, so the position is unchanged. The result is false when no
// byte can be read.
bool HasResourceHeader(TStream& input) {
    uint8_t b = 0;
    if (input.Read(&b, 1) != 1) return false;
    input.Seek(-1, TSeekOrigin::soCurrent);
    return b == 0xFF;
}

TResourceHeader ReadResourceHeader(TStream& input) {
    auto fail = [] { throw EReadError("Invalid resource header"); };
    uint8_t b[4];
    // The header is three fixed bytes, then the name, a 16-bit flags value and a 32-bit size, each
    // little-endian. The stream is left at the start of the data.
    if (input.Read(b, 3) != 3 || b[0] != 0xFF || b[1] != 10 || b[2] != 0) fail();
    TResourceHeader h;
    for (;;) {
        uint8_t c;
        if (input.Read(&c, 1) != 1) fail();
        if (c == 0) break;
        // A 0xFF as the first name byte starts a numbered resource: the two bytes that follow
        // become "#" and their number, so 05 00 gives "#5", and no zero terminator is read after
        // them.
        if (h.Name.empty() && c == 0xFF) {
            // A numbered resource: FF then the 16-bit number instead of a name.
            if (input.Read(b, 2) != 2) fail();
            h.Name = "#";
            h.Name += std::to_string(unsigned(b[0]) | (unsigned(b[1]) << 8));
            break;
        }
        if (h.Name.size() >= 255) fail();
        h.Name += char(c);
    }
    if (input.Read(b, 2) != 2) fail();
    h.Flags = uint16_t(b[0] | (b[1] << 8));
    if (input.Read(b, 4) != 4) fail();
    h.Size = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    // The size must fit in what is left of the stream.
    if (int64_t(h.Size) > input.GetSize() - input.GetPosition()) fail();
    return h;
}

void WriteResourceHeader(TStream& output, const TResourceHeader& header) {
    // Writes Name as zero-terminated bytes, followed by the flags and size in the layout
    // ReadResourceHeader reads.
    std::string h;
    h += '\xFF';
    h += '\x0A';
    h += '\0';
    h += header.Name;
    h += '\0';
    h += char(uint8_t(header.Flags));
    h += char(uint8_t(header.Flags >> 8));
    AppendU32(h, header.Size);
    output.WriteBuffer(h);
}

// The header is read only to step over it; the binary object that follows it is converted to text.
void ObjectResourceToText(TStream& input, TStream& output) {
    ReadResourceHeader(input);
    ObjectBinaryToText(input, output);
}

void ObjectTextToResource(TStream& input, TStream& output) {
    int64_t start = input.GetPosition();
    TMemoryStream binary;
    ObjectTextToBinary(input, binary);
    const std::string_view b = binary.View();
    // The resource is named after the object's class: skip the signature and any prefix.
    size_t p = 4;
    // Skips the signature and any flag byte, with its position value if it has one, to reach the
    // class name, which names the resource.
    if (p < b.size() && (uint8_t(b[p]) & 0xF0) == 0xF0) {
        const bool hasPos = (uint8_t(b[p]) & ffChildPos) != 0;
        ++p;
        if (hasPos) {
            const uint8_t t = uint8_t(b[p]);
            // Steps over the integer tag plus its value: one byte for Int8, two for Int16, four
            // for Int32, and eight otherwise.
            p += 1 + (t == vaInt8 ? 1 : t == vaInt16 ? 2 : t == vaInt32 ? 4 : 8);
        }
    }
    TResourceHeader h;
    const size_t n = uint8_t(b[p]);
    // The name is the class name in upper case, so TForm1 gives "TFORM1". Size covers the whole
    // binary, signature included.
    h.Name = UpperCase(b.substr(p + 1, n));
    h.Size = uint32_t(b.size());
    (void)start;
    WriteResourceHeader(output, h);
    output.WriteBuffer(b);
}

}  // namespace qva
