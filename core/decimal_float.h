// Exact conversions between decimal text and binary floating point of a given precision (the
// 64-bit mantissa of the extended float, double, single), independent of the host's long double
// and locale. Used by the object text converter; the decimal separator is always a point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qva {

// A finite binary value: Mantissa * 2^Exponent (Mantissa 0 for zero).
struct TBinaryFloat {
    bool Negative = false;
    uint64_t Mantissa = 0;
    int Exponent = 0;
};

enum class TFloatFormat { Extended, Double, Single };

// Parses [sign] digits [. digits] [(e|E) [sign] digits] (nothing else) and rounds it to the nearest
// value of the format (ties to even), denormals included. Answers false when the text is malformed
// or the value overflows the format.
bool ParseDecimalFloat(std::string_view text, TFloatFormat format, TBinaryFloat& result);

// The value with `minDigits` significant digits, or more where that would not read back to the same
// value: "1.5", "0.1", "2.0", "1E20", "1.25E-6" (fixed notation while the value has at most 15
// integral digits and is at least 1E-5; integral values keep ".0" so they read back as floats).
std::string FormatDecimalFloat(const TBinaryFloat& value, TFloatFormat format, int minDigits = 15);

// The extended bytes of a binary value (already rounded to 64 bits) and back; false when the bytes
// are an infinity or a NaN.
void BinaryFloatToExtended(const TBinaryFloat& v, uint8_t* bytes);
bool ExtendedToBinaryFloat(const uint8_t* bytes, TBinaryFloat& v);
double BinaryFloatToDouble(const TBinaryFloat& v);
float BinaryFloatToSingle(const TBinaryFloat& v);
TBinaryFloat DoubleToBinaryFloat(double d);  // d finite

}  // namespace qva
