// The constants of the binary component stream: the signature, the value tags and the prefix
// flags. Every reader, writer and converter takes them from here.
#pragma once

#include <cstdint>

namespace qva {

inline constexpr char kFilerSignature[4] = {'T', 'P', 'F', '0'};

enum TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

// The optional prefix byte of an object record: high nibble F, then these bits.
enum TFilerFlag : uint8_t {
    ffInherited = 1,
    ffChildPos = 2,
    ffInline = 4,
};

}  // namespace qva
