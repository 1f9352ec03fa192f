// The binary component stream to object text.
#include "core/object_text.h"

#include "core/binary_io.h"
#include "core/component_stream_format.h"
#include "core/decimal_float.h"
#include "core/format.h"
#include "core/object_text_internal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qva {
namespace {

using object_text::kMaxDepth;
using object_text::ParseFailure;

// Walks the record with a cursor p_ and appends text to the caller's string. Every read goes
// through Need, so a short stream fails at the current offset instead of reading past the end.
class BinaryToText {
public:
    BinaryToText(std::string_view in, std::string& out) : in_(in), out_(out) {}

    size_t Convert(size_t pos) {
        p_ = pos;
        // The four signature bytes must open the record.
        if (in_.size() - p_ < 4 || std::memcmp(in_.data() + p_, kFilerSignature, 4) != 0)
            Fail("Invalid stream format");
        p_ += 4;
        ConvertObject(0);
        return p_;
    }

private:
    [[noreturn]] void Fail(const std::string& message) { throw ParseFailure{p_, message}; }

    // Written as a subtraction so that p_ + n cannot overflow on a huge length.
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
    const uint8_t* At() const { return reinterpret_cast<const uint8_t*>(in_.data() + p_); }
    uint32_t U32() {
        Need(4);
        const uint32_t v = LoadU32(At());
        p_ += 4;
        return v;
    }
    uint64_t U64() {
        Need(8);
        const uint64_t v = LoadU64(At());
        p_ += 8;
        return v;
    }
    // A length byte followed by that many bytes, answered as a view into the input without
    // copying.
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
        // A 32-bit count is first checked against the bytes left, so a bogus length fails before
        // the string or u16string is allocated. For example, a vaWString count of 3 needs 6 bytes.
        const uint32_t n = U32();
        if (n > uint32_t(INT32_MAX) || uint64_t(n) * unit > in_.size() - p_) Fail("Invalid length");
        return n;
    }

    // Lines end in CR LF, with two spaces of indent per level.
    void NewLine(int level) {
        out_ += "\r\n";
        out_.append(size_t(level) * 2, ' ');
    }

    void Enter(int& depth) {
        if (++depth > kMaxDepth) Fail("Nesting too deep");
    }

    // Each width is sign-extended to 64 bits. On a tag that is not an integer, the cursor returns
    // to the tag so the failure's offset points at it.
    int64_t ReadInteger() {
        const size_t at = p_;
        switch (Byte()) {
            case vaInt8: Need(1); return int8_t(in_[p_++]);
            case vaInt16: {
                Need(2);
                const int16_t v = int16_t(LoadU16(At()));
                p_ += 2;
                return v;
            }
            case vaInt32: return int32_t(U32());
            case vaInt64: return int64_t(U64());
        }
        // Reached only when the tag matched no integer case.
        p_ = at;
        Fail("Integer expected");
    }

    // level sets the indent and seeds the depth. Each child starts again from level + 1, so only
    // the lists and collections inside one object's values add to that object's depth.
    void ConvertObject(int level) {
        int depth = level;
        Enter(depth);
        uint8_t flags = 0;
        int64_t position = 0;
        // The flag byte is recognized by its high nibble alone, the mirror of what the parser
        // writes.
        if ((PeekByte() & 0xF0) == 0xF0) {
            flags = Byte() & 0x0F;
            if (flags & ffChildPos) position = ReadInteger();
        }
        const std::string_view className = ShortString();
        const std::string_view name = ShortString();
        out_.append(size_t(level) * 2, ' ');
        // If both flags are set, inherited wins.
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
        // Steps over the zero that ends the properties; the one after the children is skipped the
        // same way.
        ++p_;
        while (PeekByte() != 0) ConvertObject(level + 1);
        ++p_;
        out_.append(size_t(level) * 2, ' ');
        out_ += "end\r\n";
    }

    // The value starts on the property's line. Lists, long strings and binary values continue on
    // lines indented one level deeper.
    void ConvertProperty(int level, int depth) {
        out_.append(size_t(level) * 2, ' ');
        out_ += ShortString();
        out_ += " = ";
        ConvertValue(level, depth);
        out_ += "\r\n";
    }

    // Printable units go in quotes and any others as #decimal codes. After 64 units since the last
    // break, " +" and a new line follow, so 150 printable bytes print as 64, 64 and 22 units. A
    // string longer than 64 starts on its own line.
    template <typename Unit>
    void WriteUnits(const Unit* s, size_t n, int level, bool asciiOnly) {
        if (n == 0) {
            out_ += "''";
            return;
        }
        const int inner = level + 1;
        if (n > 64) NewLine(inner);
        size_t i = 0, k = 0;
        // A quote is always written as #39, never doubled. With asciiOnly, units above 126 also
        // become codes, which keeps UTF-16 and UTF-8 text 8-bit, while byte strings keep bytes
        // above 126 in quotes.
        auto printable = [&](uint32_t c) { return c >= ' ' && c != '\'' && !(asciiOnly && c > 126); };
        while (i < n) {
            bool lineBreak = false;
            if (printable(uint32_t(s[i]))) {
                const size_t j = i;
                do {
                    ++i;
                } while (i < n && printable(uint32_t(s[i])) && i - k < 64);
                if (i - k >= 64) {
                    lineBreak = true;
                    k = i;
                }
                out_ += '\'';
                for (size_t m = j; m < i; ++m) out_ += char(s[m]);
                out_ += '\'';
            } else {
                // Each #code counts as one unit toward the 64, the same as a quoted character.
                out_ += '#';
                out_ += std::to_string(uint32_t(s[i]));
                ++i;
                if (i - k >= 64) {
                    lineBreak = true;
                    k = i;
                }
            }
            // No " +" follows the last unit, so the string ends cleanly before the property's line
            // break.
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

    // at records the tag's offset, so ReadInteger can reread the tag and failures can point at it.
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
                p_ = at;
                out_ += std::to_string(ReadInteger());
                break;
            case vaExtended: {
                Need(10);
                const uint8_t* b = reinterpret_cast<const uint8_t*>(in_.data() + p_);
                p_ += 10;
                TBinaryFloat f;
                // ExtendedToBinaryFloat declines values that are not finite. These are then told
                // apart by the bits tested below: set bits give NAN, clear bits give INF, matching
                // the patterns the parser's SpecialFloat writes.
                if (ExtendedToBinaryFloat(b, f)) WriteFloat(f, TFloatFormat::Extended);
                else WriteNonFinite((b[9] & 0x80) != 0, (b[7] & 0x7F) != 0 || b[6] || b[5] || b[4] || b[3] || b[2] || b[1] || b[0]);
                break;
            }
            case vaSingle: {
                const float v = std::bit_cast<float>(U32());
                // v != v holds only for NaN, and v - v != 0 only for an infinity, since infinity
                // minus infinity is NaN.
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
            // Printed as the raw scaled integer followed by 'c', which is what the parser's
            // currency branch reads back.
            case vaCurrency:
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
                std::u16string w(n, u'\0');
                for (size_t i = 0; i < n; ++i) w[i] = char16_t(LoadU16(At() + 2 * i));
                p_ += 2 * n;
                // A surrogate pair prints as two #codes, each at most 0xFFFF, and the parser
                // rebuilds the same two units from them.
                WriteUnits(w.data(), n, level, true);
                break;
            }
            case vaUTF8String: {
                const size_t n = Length(1);
                // Code points above 255 make the parser write vaWString, so a UTF-8 value reads
                // back as UTF-16, or as a byte string when every code is at most 255.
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
                // Writes 32 bytes, or 64 hex digits, per line. The do-while still writes one empty
                // line for a zero-length value, which the parser reads as an empty binary value.
                do {
                    NewLine(level + 1);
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
                    const std::string_view e = ShortString();
                    // An empty short string closes the set; the parser writes exactly that zero
                    // after the last element.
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
                    // Only an Int8, Int16 or Int32 tag before the item's vaList is taken as its
                    // index.
                    if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                        out_ += " [";
                        out_ += std::to_string(ReadInteger());
                        out_ += ']';
                    }
                    out_ += "\r\n";
                    // Steps back after reading the wrong tag so the failure's offset is that byte.
                    if (Byte() != vaList) {
                        --p_;
                        Fail("Invalid collection item");
                    }
                    // Item properties count one level deeper, as the parser counts them.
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
            // An unknown tag fails at its own offset, and the message carries its number.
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
            // The lead byte sets the length: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives
            // 4. A continuation byte or a byte from F8 up gives 0, which is invalid.
            int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            uint32_t code = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            // A sequence cut off by the end of the data is invalid.
            bool ok = len > 0 && i + size_t(len) <= s.size();
            for (int k = 1; ok && k < len; ++k) {
                const uint8_t cc = uint8_t(s[i + size_t(k)]);
                if ((cc & 0xC0) != 0x80) ok = false;
                code = (code << 6) | (cc & 0x3F);
            }
            // Refuses codes above 0x10FFFF, surrogate codes, and overlong forms. For example, C0
            // 80 yields the codes 192 and 128 rather than 0.
            if (ok && (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
                       (len == 2 && code < 0x80) || (len == 3 && code < 0x800) || (len == 4 && code < 0x10000)))
                ok = false;
            // Only the lead byte is kept as a code. Decoding resumes at the next byte, so each
            // stray continuation byte becomes a code of its own.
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

}  // namespace

// As on the parser side, the output is cut back on failure. The offset in the message counts from
// the start of the view.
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

// A memory stream is read in place, so a failure's offset counts from the stream's start. For
// other streams the copy begins at start, so the offset counts from the record's start.
void ObjectBinaryToText(TStream& input, TStream& output) {
    const int64_t start = input.GetPosition();
    std::string out;
    std::string_view content;
    if (object_text::MemoryOf(input, content)) {
        const size_t end = ObjectBinaryToText(content, std::min(size_t(start), content.size()), out);
        output.WriteBuffer(out);
        input.SetPosition(int64_t(end));
        return;
    }
    const std::string binary = input.ReadToEnd();
    const size_t end = ObjectBinaryToText(binary, 0, out);
    output.WriteBuffer(out);
    input.SetPosition(start + int64_t(end));
}

}  // namespace qva
