// The 10-byte extended float of the binary component stream (the x87 80-bit format: a 64-bit
// mantissa with an explicit integer bit, then 15 bits of exponent biased by 16383 and the sign).
// The conversions work on the bytes, so they give the same results whatever the host's long double.
#pragma once

#include <array>
#include <cstdint>

namespace qva {

using TExtendedBytes = std::array<uint8_t, 10>;

// Rounds to the nearest double (ties to even); values beyond the double range become infinities,
// values below it zero or a denormal. NaNs stay NaNs with their sign and the top of their payload.
double ExtendedToDouble(const uint8_t* bytes);
inline double ExtendedToDouble(const TExtendedBytes& bytes) { return ExtendedToDouble(bytes.data()); }

// Exact: every double, denormals included, has an extended form.
void DoubleToExtended(double value, uint8_t* bytes);
inline TExtendedBytes DoubleToExtended(double value) {
    TExtendedBytes b{};
    DoubleToExtended(value, b.data());
    return b;
}

// True when the extended value is exactly a double (so ExtendedToDouble loses nothing).
bool ExtendedIsDouble(const uint8_t* bytes);

}  // namespace qva
