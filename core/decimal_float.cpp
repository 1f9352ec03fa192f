/*
 * Converts between decimal text and binary floating values exactly, using a small
 * arbitrary-precision unsigned integer so that results do not depend on the host's long double.
 * Parsing turns the digits into an integer scaled by a power of ten and reduces it to a quotient
 * of at most 68 significant bits plus a sticky flag. RoundToFormat then rounds that to the
 * format's precision and exponent range. Formatting expands the exact value into leading decimal
 * digits, tries increasing digit counts and keeps the first text that ParseDecimalFloat reads back
 * to the same normalised value. The remaining functions move values between TBinaryFloat and the
 * byte layouts of the extended, double and single formats.
 */
#include "core/decimal_float.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

namespace qva {
namespace {

// Just enough unsigned big-integer arithmetic for exact decimal <-> binary conversion.
class BigUInt {
public:
    BigUInt() = default;
    // Splits the value into 32-bit limbs, lowest first. Zero leaves the limb list empty, which is
    // how every BigUInt represents zero.
    explicit BigUInt(uint64_t v) {
        while (v) {
            limbs_.push_back(uint32_t(v));
            v >>= 32;
        }
    }
    bool IsZero() const { return limbs_.empty(); }
    // Position of the highest set bit plus one: two limbs with the top limb 0x1 give 33.
    int BitLength() const {
        if (limbs_.empty()) return 0;
        return int(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
    }
    bool TestBit(int i) const {
        const size_t w = size_t(i) / 32;
        return w < limbs_.size() && ((limbs_[w] >> (i % 32)) & 1);
    }
    // True when any of the bits below `count` is set.
    bool AnyBitBelow(int count) const {
        const size_t whole = size_t(count) / 32;
        for (size_t i = 0; i < whole && i < limbs_.size(); ++i)
            if (limbs_[i]) return true;
        // Masks the partial limb when count is not a multiple of 32; for example, count 40 tests
        // the low 8 bits of limb 1.
        if (whole < limbs_.size() && count % 32) return (limbs_[whole] & ((1u << (count % 32)) - 1)) != 0;
        return false;
    }
    // Replaces the value with value * m + a in one pass. The top limb's carry becomes a new limb
    // only when it is non-zero, so no zero limb is left at the top.
    void MulAdd(uint32_t m, uint32_t a) {
        uint64_t carry = a;
        for (auto& l : limbs_) {
            const uint64_t t = uint64_t(l) * m + carry;
            l = uint32_t(t);
            carry = t >> 32;
        }
        if (carry) limbs_.push_back(uint32_t(carry));
    }
    // Multiplies by 10^n in steps of 10^9, the largest power of ten that fits a 32-bit factor. An
    // n of 0 or less leaves the value unchanged.
    void MulPow10(int n) {
        static const uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
        while (n >= 9) {
            MulAdd(1000000000u, 0);
            n -= 9;
        }
        if (n > 0) MulAdd(kPow10[n], 0);
    }
    // Uses the same scheme with 5^13, the largest power of five below 2^32, so the remaining
    // factor is at most 5^12.
    void MulPow5(int n) {
        while (n >= 13) {
            MulAdd(1220703125u, 0);  // 5^13
            n -= 13;
        }
        uint32_t m = 1;
        while (n-- > 0) m *= 5;
        if (m != 1) MulAdd(m, 0);
    }
    // Shifts bits first and then whole limbs, by inserting zero limbs at the bottom. A zero value
    // stays empty rather than gaining zero limbs.
    void ShiftLeft(int bits) {
        if (limbs_.empty() || bits <= 0) return;
        const int words = bits / 32, rest = bits % 32;
        if (rest) {
            uint32_t carry = 0;
            for (auto& l : limbs_) {
                const uint32_t next = l >> (32 - rest);
                l = (l << rest) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), size_t(words), 0u);
    }
    // Drops whole limbs first, then shifts each limb down while taking bits from the next one.
    // Trim removes a top limb that became zero.
    void ShiftRight(int bits) {
        const size_t words = size_t(bits) / 32;
        const int rest = bits % 32;
        if (words >= limbs_.size()) {
            limbs_.clear();
            return;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + std::ptrdiff_t(words));
        if (rest) {
            for (size_t i = 0; i < limbs_.size(); ++i) {
                uint32_t v = limbs_[i] >> rest;
                if (i + 1 < limbs_.size()) v |= limbs_[i + 1] << (32 - rest);
                limbs_[i] = v;
            }
        }
        Trim();
    }
    // Orders by limb count first, which is valid only because both values are trimmed.
    int Compare(const BigUInt& o) const {
        if (limbs_.size() != o.limbs_.size()) return limbs_.size() < o.limbs_.size() ? -1 : 1;
        for (size_t i = limbs_.size(); i-- > 0;)
            if (limbs_[i] != o.limbs_[i]) return limbs_[i] < o.limbs_[i] ? -1 : 1;
        return 0;
    }
    // Requires *this >= o; both long divisions below compare before they subtract. Trim restores
    // the no-top-zero rule after high limbs cancel.
    void Subtract(const BigUInt& o) {  // *this >= o
        int64_t borrow = 0;
        for (size_t i = 0; i < limbs_.size(); ++i) {
            int64_t t = int64_t(limbs_[i]) - borrow - (i < o.limbs_.size() ? int64_t(o.limbs_[i]) : 0);
            borrow = t < 0;
            if (t < 0) t += int64_t(1) << 32;
            limbs_[i] = uint32_t(t);
        }
        Trim();
    }
    // Divides in place by d, from the top limb down, and answers the remainder.
    uint32_t DivSmall(uint32_t d) {
        uint64_t rem = 0;
        for (size_t i = limbs_.size(); i-- > 0;) {
            const uint64_t cur = (rem << 32) | limbs_[i];
            limbs_[i] = uint32_t(cur / d);
            rem = cur % d;
        }
        Trim();
        return uint32_t(rem);
    }
    // The low 64 bits.
    uint64_t Low64() const {
        uint64_t v = 0;
        if (limbs_.size() > 0) v = limbs_[0];
        if (limbs_.size() > 1) v |= uint64_t(limbs_[1]) << 32;
        return v;
    }
private:
    // Drops zero limbs at the top; Compare, BitLength and IsZero all rely on this.
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<uint32_t> limbs_;
};

struct FormatInfo {
    int Precision;  // mantissa bits
    int MinExp;     // exponent of the leading bit of the smallest normal
    int MaxExp;     // exponent of the leading bit of the largest finite value
    int MaxDigits;  // significant digits that always suffice to round-trip
};

// Extended has an explicit 64-bit mantissa, while double and single have 53 and 24 bits counting
// the hidden bit. The trailing return covers a value outside the enumeration.
FormatInfo Info(TFloatFormat f) {
    switch (f) {
        case TFloatFormat::Extended: return {64, -16382, 16383, 21};
        case TFloatFormat::Double: return {53, -1022, 1023, 17};
        case TFloatFormat::Single: return {24, -126, 127, 9};
    }
    return {64, -16382, 16383, 21};
}

// Caps the significant digits kept from the input. Later digits only shift the decimal exponent or
// set the sticky digit, which bounds the big-integer work for very long texts.
constexpr size_t kMaxKeptDigits = 800;

// Rounds q * 2^s (+ a non-zero fraction below q's last bit when sticky) to the format.
bool RoundToFormat(unsigned __int128 q, int s, bool sticky, const FormatInfo& fi, TBinaryFloat& r) {
    // Bit length of the 128-bit q, taken from whichever 64-bit half holds its top bit.
    const int bl = 128 - (q >> 64 ? std::countl_zero(uint64_t(q >> 64)) : 64 + std::countl_zero(uint64_t(q)));
    const int top = bl - 1 + s;
    int keep = fi.Precision;
    // Below the smallest normal exponent, fewer bits are kept so the last kept bit stays on the
    // denormal grid. For double, top -1030 keeps 53 - 8 = 45 bits.
    if (top < fi.MinExp) keep -= fi.MinExp - top;
    const int drop = bl - keep;
    uint64_t m = 0;
    // When drop exceeds bl, even the round bit lies above q, so the value rounds to zero. When
    // drop equals bl, nothing is kept but the value may still round up to one unit.
    if (drop <= bl) {
        const unsigned __int128 kept = drop >= 128 ? 0 : q >> drop;
        m = uint64_t(kept);
        // Rounds to nearest, ties to even: it rounds up when the first dropped bit is set and
        // either a lower dropped bit, the sticky flag or the last kept bit is set.
        const bool roundBit = ((q >> (drop - 1)) & 1) != 0;
        const unsigned __int128 lowMask = (drop - 1) >= 128 ? ~(unsigned __int128)0
                                                            : (((unsigned __int128)1 << (drop - 1)) - 1);
        const bool lower = (q & lowMask) != 0 || sticky;
        if (roundBit && (lower || (m & 1))) ++m;
    }
    // u is the exponent of the last bit of the kept mantissa.
    int u = s + drop;
    // Rounding up an all-ones mantissa carries into one more bit; for double, 53 ones plus 1 gives
    // 2^53, and halving restores the precision without losing a set bit. A denormal that carries
    // keeps its exponent, since it stays on the same grid.
    if (m != 0 && keep == fi.Precision && int(std::bit_width(m)) > fi.Precision) {
        m >>= 1;
        ++u;
    }
    // Overflow occurs when the exponent of the leading bit exceeds the format's largest.
    if (m != 0 && int(std::bit_width(m)) - 1 + u > fi.MaxExp) return false;
    r.Mantissa = m;
    r.Exponent = m ? u : 0;
    return true;
}

// Answers the low 128 bits of b. Callers keep b within 128 bits, so nothing is lost.
unsigned __int128 ToU128(const BigUInt& b) {
    BigUInt t = b;
    const uint64_t lo = t.Low64();
    t.ShiftRight(64);
    return ((unsigned __int128)t.Low64() << 64) | lo;
}

// Strips trailing zero bits so that equal values have equal fields: 4 * 2^0 becomes 1 * 2^2. Zero
// gets exponent 0.
void Normalise(TBinaryFloat& v) {
    if (v.Mantissa == 0) {
        v.Exponent = 0;
        return;
    }
    const int tz = std::countr_zero(v.Mantissa);
    v.Mantissa >>= tz;
    v.Exponent += tz;
}

// Collects digits least significant first, then reverses them.
std::string U128ToDecimal(unsigned __int128 v) {
    if (v == 0) return "0";
    std::string s;
    while (v) {
        s += char('0' + int(v % 10));
        v /= 10;
    }
    return std::string(s.rbegin(), s.rend());
}

// The leading decimal digits of n (at least 27 of them, exact when n is small) and the count of
// digits of n. A non-zero tail beyond the digits kept shows as a final '1': enough for rounding
// to at most 21 digits, and far cheaper than the exact expansion of a number of thousands of digits.
std::string LeadingDigits(BigUInt n, int& count) {
    const int bl = n.BitLength();
    // Up to 120 bits the value fits a 128-bit integer, so its digits are exact.
    if (bl <= 120) {
        const std::string s = U128ToDecimal(ToU128(n));
        count = int(s.size());
        return s;
    }
    // t is chosen so that n / 10^t lies between 10^26 and 2*10^27. Since n >= 2^(bl-1) the
    // quotient has at least 27 digits, and since n < 2^bl it stays below 2^96, so the 96-step
    // division gets all of its bits.
    const int t = int((bl - 1) * 0.30102999566398120) - 26;
    BigUInt shifted(1);
    shifted.MulPow10(t);
    shifted.ShiftLeft(95);
    // Binary long division: shifted starts at 10^t * 2^95 and halves each step, and n ends as the
    // remainder.
    unsigned __int128 q = 0;
    for (int bit = 95; bit >= 0; --bit) {
        if (n.Compare(shifted) >= 0) {
            n.Subtract(shifted);
            q |= (unsigned __int128)1 << bit;
        }
        shifted.ShiftRight(1);
    }
    std::string s = U128ToDecimal(q);
    // Each of the t divided-out powers of ten is one more digit of n.
    count = int(s.size()) + t;
    if (!n.IsZero()) s += '1';
    return s;
}

std::string Layout(bool negative, const std::string& digits, int x) {
    // digits without trailing zeros; value = 0.digits * 10^x
    std::string s = negative ? "-" : "";
    const int n = int(digits.size());
    // The scientific form uses exponent x - 1 because the digits are read as d.ddd: digits "125"
    // with x -5 give "1.25E-6", and digits "1" with x 21 give "1E20".
    if (x > 15 || x < -4) {
        s += digits[0];
        if (n > 1) {
            s += '.';
            s.append(digits, 1, std::string::npos);
        }
        s += 'E';
        s += std::to_string(x - 1);
    } else if (x <= 0) {
        // Leading zeros follow the point: digits "5" with x -2 give "0.005".
        s += "0.";
        s.append(size_t(-x), '0');
        s += digits;
    } else if (x >= n) {
        // Integral: keep a decimal point so that the text reads back as a float, not an integer.
        s += digits;
        s.append(size_t(x - n), '0');
        s += ".0";
    } else {
        // The point falls inside the digits: "15" with x 1 gives "1.5".
        s.append(digits, 0, size_t(x));
        s += '.';
        s.append(digits, size_t(x), std::string::npos);
    }
    return s;
}

}  // namespace

// Builds value = digits * 10^dexp with leading zeros dropped, then forms a bounded quotient and
// sticky flag for RoundToFormat.
bool ParseDecimalFloat(std::string_view text, TFloatFormat format, TBinaryFloat& r) {
    const FormatInfo fi = Info(format);
    r = TBinaryFloat{};
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) r.Negative = text[i++] == '-';
    std::string digits;
    long long dexp = 0;
    bool anyDigit = false, truncated = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        anyDigit = true;
        // Leading zeros of the integer part carry no value and are skipped.
        if (digits.empty() && text[i] == '0') continue;
        if (digits.size() < kMaxKeptDigits) digits += text[i];
        else {
            // Integer digits beyond the kept ones each scale the value by ten; a non-zero one is
            // remembered as truncated.
            ++dexp;
            truncated |= text[i] != '0';
        }
    }
    if (i < n && text[i] == '.') {
        ++i;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            anyDigit = true;
            // Fraction zeros before the first significant digit only move the decimal exponent:
            // "0.005" ends with digits "5" and dexp -3.
            if (digits.empty() && text[i] == '0') {
                --dexp;
                continue;
            }
            if (digits.size() < kMaxKeptDigits) {
                digits += text[i];
                --dexp;
            } else {
                truncated |= text[i] != '0';
            }
        }
    }
    if (!anyDigit) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (text[i] == '-' || text[i] == '+')) eneg = text[i++] == '-';
        if (i >= n) return false;
        long long e = 0;
        // The exponent is clamped at 1000000, far past any representable magnitude, so adding it
        // cannot overflow while the range checks below still reject it.
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) e = std::min(e * 10 + (text[i] - '0'), 1000000LL);
        // Text after the exponent digits, or an exponent with no digits, makes the text malformed.
        if (i < n) return false;
        dexp += eneg ? -e : e;
    }
    if (i != n) return false;
    // When only zeros were read, the result stays the zero set by r = TBinaryFloat{}, with the
    // parsed sign kept.
    if (digits.empty()) return true;  // zero
    // A non-zero dropped digit becomes a final '1' below all kept digits, so rounding sees the
    // value as just above the kept part.
    if (truncated) {
        digits += '1';
        --dexp;
    }
    // Strip trailing zeros of the digits.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++dexp;
    }
    const long long magnitude = (long long)digits.size() + dexp;  // value < 10^magnitude
    // A magnitude past this bound is beyond extended's range (whose largest finite value is near
    // 10^4932), so the text overflows at once. Values just inside it are still checked by
    // RoundToFormat.
    if (magnitude > 4934) return false;
    if (magnitude < -4960) {  // far below the smallest denormal: rounds to zero
        return true;
    }
    BigUInt d;
    // Reads nine digits at a time: "1234567890" gives d = 123456789, then d * 10 + 0.
    for (size_t k = 0; k < digits.size(); k += 9) {
        const size_t len = std::min<size_t>(9, digits.size() - k);
        uint32_t chunk = 0, mul = 1;
        for (size_t j = 0; j < len; ++j) {
            chunk = chunk * 10 + uint32_t(digits[k + j] - '0');
            mul *= 10;
        }
        d.MulAdd(mul, chunk);
    }
    unsigned __int128 q = 0;
    int s = 0;
    bool sticky = false;
    // 66 bits leave two bits below the 64-bit extended mantissa for the round bit and beyond; bits
    // dropped past that go into sticky.
    constexpr int kBits = 66;
    if (dexp >= 0) {
        d.MulPow10(int(dexp));
        const int bl = d.BitLength();
        // A small integer is shifted up to exactly 66 bits, with s compensating. A larger one is
        // shifted down, and the lost bits are folded into sticky.
        if (bl <= kBits) {
            q = ToU128(d) << (kBits - bl);
            s = -(kBits - bl);
        } else {
            sticky = d.AnyBitBelow(bl - kBits);
            s = bl - kBits;
            d.ShiftRight(s);
            q = ToU128(d);
        }
    } else {
        BigUInt p(1);
        p.MulPow10(int(-dexp));
        // Scales d by 2^k so that d * 2^k has 66 + bitlength(p) bits; the quotient by p then lies
        // between 2^65 and 2^67.
        const int k = kBits + p.BitLength() - d.BitLength();
        if (k >= 0) {
            d.ShiftLeft(k);
        } else {
            sticky = d.AnyBitBelow(-k);
            d.ShiftRight(-k);
        }
        s = -k;
        // Long division, one quotient bit at a time; the quotient has at most 67 bits.
        BigUInt shifted = p;
        shifted.ShiftLeft(67);
        for (int bit = 67; bit >= 0; --bit) {
            if (d.Compare(shifted) >= 0) {
                d.Subtract(shifted);
                q |= (unsigned __int128)1 << bit;
            }
            shifted.ShiftRight(1);
        }
        // A non-zero remainder means the quotient is inexact.
        sticky |= !d.IsZero();
    }
    return RoundToFormat(q, s, sticky, fi, r);
}

// Works from the exact decimal expansion of the normalised value, then searches from minDigits
// upward for the first rounding that reads back identically.
std::string FormatDecimalFloat(const TBinaryFloat& value, TFloatFormat format, int minDigits) {
    TBinaryFloat v = value;
    Normalise(v);
    if (v.Mantissa == 0) return v.Negative ? "-0.0" : "0.0";
    BigUInt n(v.Mantissa);
    int x;
    std::string ds;
    int count = 0;
    // A non-negative exponent makes the value the integer m * 2^e.
    if (v.Exponent >= 0) {
        n.ShiftLeft(v.Exponent);
        ds = LeadingDigits(n, count);
        x = count;
    } else {
        // m * 2^-k equals m * 5^k / 10^k, so the digits of m * 5^k are the value's digits with the
        // decimal exponent lowered by k. For example, 3 * 2^-1 gives digits "15", count 2, x 1 and
        // text "1.5".
        n.MulPow5(-v.Exponent);
        ds = LeadingDigits(n, count);
        x = count + v.Exponent;
    }
    while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
    // When there are no more digits than requested, they are exact and are laid out as they stand.
    if (int(ds.size()) <= minDigits) return Layout(v.Negative, ds, x);
    const FormatInfo fi = Info(format);
    std::string text;
    for (int digits = minDigits; digits <= std::max(minDigits, fi.MaxDigits); ++digits) {
        std::string rd = ds.substr(0, size_t(digits));
        int rx = x;
        // Only the first dropped digit decides. A run of nines carries left, and an all-nines
        // prefix becomes 1 followed by zeros with x one higher: "995" cut to 2 digits gives "10"
        // with x + 1.
        if (ds[size_t(digits)] >= '5') {
            // Round half up on the exact digits.
            int k = digits - 1;
            while (k >= 0 && rd[size_t(k)] == '9') rd[size_t(k--)] = '0';
            if (k < 0) {
                rd.insert(rd.begin(), '1');
                rd.pop_back();
                ++rx;
            } else {
                ++rd[size_t(k)];
            }
        }
        while (rd.size() > 1 && rd.back() == '0') rd.pop_back();
        text = Layout(v.Negative, rd, rx);
        TBinaryFloat back;
        // The text is accepted only if parsing it in the same format gives exactly this mantissa
        // and exponent after both are normalised.
        if (ParseDecimalFloat(text, format, back)) {
            Normalise(back);
            if (back.Mantissa == v.Mantissa && back.Exponent == v.Exponent) return text;
        }
    }
    // If no candidate reads back, the text with the most digits tried is answered.
    return text;
}

// Writes the 80-bit layout: eight mantissa bytes, lowest first, with the leading bit explicit at
// bit 63, then a 15-bit exponent biased by 16383 plus the sign bit. For example, 1.0 (mantissa 1,
// exponent 0) gives mantissa 2^63 and field 16383.
void BinaryFloatToExtended(const TBinaryFloat& v, uint8_t* b) {
    uint64_t m = v.Mantissa;
    int field = 0;
    if (m != 0) {
        const int lz = std::countl_zero(m);
        m <<= lz;
        const int top = v.Exponent - lz + 63;
        field = top + 16383;
        // Below the normal range the mantissa moves right, so that field 0 has the same scale as
        // field 1.
        if (field < 1) {
            m >>= (1 - field);  // exact: the value was rounded to the denormal grid
            field = 0;
        }
    }
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(m >> (8 * i));
    const unsigned se = unsigned(field) | (v.Negative ? 0x8000u : 0u);
    b[8] = uint8_t(se);
    b[9] = uint8_t(se >> 8);
}

// Reverses BinaryFloatToExtended: field 0 is read at the scale of field 1. All-ones exponent
// fields mark infinities and NaNs, which a TBinaryFloat cannot hold.
bool ExtendedToBinaryFloat(const uint8_t* b, TBinaryFloat& v) {
    uint64_t m = 0;
    for (int i = 7; i >= 0; --i) m = (m << 8) | b[i];
    const unsigned se = unsigned(b[8]) | (unsigned(b[9]) << 8);
    const int field = int(se & 0x7FFF);
    if (field == 0x7FFF) return false;
    v.Negative = (se & 0x8000) != 0;
    v.Mantissa = m;
    v.Exponent = m ? (field == 0 ? 1 : field) - 16383 - 63 : 0;
    return true;
}

// ldexp scales by a power of two, so the result is exact when the value is already on the double
// grid.
double BinaryFloatToDouble(const TBinaryFloat& v) {
    const double d = std::ldexp(double(v.Mantissa), v.Exponent);
    return v.Negative ? -d : d;
}

float BinaryFloatToSingle(const TBinaryFloat& v) {
    const float f = std::ldexp(float(v.Mantissa), v.Exponent);
    return v.Negative ? -f : f;
}

// Unpacks the IEEE double fields. A normal value gets its hidden bit back and exponent field -
// 1075, so 1.0 becomes 2^52 * 2^-52; a denormal keeps its fraction at exponent -1074.
TBinaryFloat DoubleToBinaryFloat(double d) {
    TBinaryFloat v;
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    v.Negative = (bits >> 63) != 0;
    const int field = int((bits >> 52) & 0x7FF);
    const uint64_t frac = bits & 0x000FFFFFFFFFFFFFull;
    if (field == 0) {
        v.Mantissa = frac;
        v.Exponent = frac ? -1074 : 0;
    } else {
        v.Mantissa = frac | (uint64_t(1) << 52);
        v.Exponent = field - 1075;
    }
    return v;
}

}  // namespace qva
