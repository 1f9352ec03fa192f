#include "core/extended_float.h"

#include <bit>
#include <cstring>

namespace qva {
namespace {

constexpr int kExtBias = 16383;
constexpr int kDblBias = 1023;

uint64_t LoadMantissa(const uint8_t* b) {
    uint64_t m = 0;
    for (int i = 7; i >= 0; --i) m = (m << 8) | b[i];
    return m;
}

// Shifts right by `shift` bits rounding to nearest, ties to even.
uint64_t ShiftRound(uint64_t m, int shift) {
    if (shift <= 0) return m;
    if (shift > 64) return 0;  // below half of the last unit
    if (shift == 64) {
        const uint64_t half = uint64_t(1) << 63;
        return m > half ? 1 : 0;  // exactly half rounds to the even zero
    }
    const uint64_t kept = m >> shift;
    const uint64_t rest = m & ((uint64_t(1) << shift) - 1);
    const uint64_t half = uint64_t(1) << (shift - 1);
    if (rest > half || (rest == half && (kept & 1))) return kept + 1;
    return kept;
}

}  // namespace

double ExtendedToDouble(const uint8_t* b) {
    uint64_t mant = LoadMantissa(b);
    const unsigned se = unsigned(b[8]) | (unsigned(b[9]) << 8);
    const bool negative = (se & 0x8000) != 0;
    const int exp = int(se & 0x7FFF);
    const uint64_t sign = negative ? uint64_t(1) << 63 : 0;

    if (exp == 0x7FFF) {
        const uint64_t fraction = mant & 0x7FFFFFFFFFFFFFFFull;
        if (fraction == 0) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
        uint64_t payload = fraction >> 11;
        if (payload == 0) payload = uint64_t(1) << 51;  // keep it a NaN
        return std::bit_cast<double>(sign | 0x7FF0000000000000ull | payload);
    }
    if (mant == 0) return std::bit_cast<double>(sign);

    // value = mant * 2^(e - 63), with the denormal exponent of an extended of exponent 0 being 1.
    int e = (exp == 0 ? 1 : exp) - kExtBias;
    const int lead = std::countl_zero(mant);
    mant <<= lead;
    e -= lead;
    // Now the top bit of mant has weight 2^e.
    if (e > kDblBias) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
    int shift = 11;  // 64 -> 53 bits
    int dexp = e + kDblBias;  // biased
    if (dexp <= 0) {
        // Denormal: the unit of the last place is 2^-1074.
        shift += 1 - dexp;
        dexp = 0;
    }
    uint64_t m53 = ShiftRound(mant, shift);
    if (dexp == 0) {
        // A denormal that rounded up into the normal range carries into the exponent field by itself.
        return std::bit_cast<double>(sign | m53);
    }
    if (m53 == (uint64_t(1) << 53)) {
        m53 >>= 1;
        ++dexp;
        if (dexp >= 0x7FF) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
    }
    return std::bit_cast<double>(sign | (uint64_t(dexp) << 52) | (m53 & 0x000FFFFFFFFFFFFFull));
}

void DoubleToExtended(double value, uint8_t* b) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int dexp = int((bits >> 52) & 0x7FF);
    uint64_t frac = bits & 0x000FFFFFFFFFFFFFull;
    uint64_t mant = 0;
    int exp = 0;
    if (dexp == 0x7FF) {
        exp = 0x7FFF;
        mant = (uint64_t(1) << 63) | (frac << 11);
    } else if (dexp == 0) {
        if (frac != 0) {
            // Denormal double: normalise, the extended range holds it as a normal number.
            const int lead = std::countl_zero(frac) - 11;  // bits to bring the top to bit 52
            frac <<= lead;
            exp = 1 - kDblBias - lead + kExtBias;
            mant = frac << 11;
        }
    } else {
        exp = dexp - kDblBias + kExtBias;
        mant = (uint64_t(1) << 63) | (frac << 11);
    }
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(mant >> (8 * i));
    const unsigned se = unsigned(exp) | (negative ? 0x8000u : 0u);
    b[8] = uint8_t(se);
    b[9] = uint8_t(se >> 8);
}

bool ExtendedIsDouble(const uint8_t* b) {
    uint8_t back[10];
    DoubleToExtended(ExtendedToDouble(b), back);
    return std::memcmp(back, b, 10) == 0;
}

}  // namespace qva
