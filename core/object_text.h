// Conversion between object text (the readable form of a tree of persistent objects) and the
// binary component stream ("TPF0" + one object record), one object block at a time, and the
// 16-bit resource header that form files may carry in front of a binary stream.
//
// Text is read and written with the point as decimal separator whatever the locale. Strings are
// bytes in the data's code page; UTF-16 strings (tag vaWString) are written with #codes for every
// unit outside printable ASCII, so the text stays 8-bit.
//
// A failure raises EParserError (malformed text, with "Line %d: ..." counted from the start of the
// text) or EReadError (malformed binary stream) and writes nothing to the output.
#pragma once

#include "core/exceptions.h"
#include "core/stream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qva {

QVA_DECLARE_EXCEPTION(EParserError, Exception);

// Converts exactly one object block, starting at the input's position (white space before it is
// skipped), into "TPF0" + the object record appended to the output. The input is left right after
// the block's final "end", so a caller can convert several blocks in sequence.
void ObjectTextToBinary(TStream& input, TStream& output);
// Converts one signature + object record into one object block. The input is left right after the
// record.
void ObjectBinaryToText(TStream& input, TStream& output);

// The same on memory: convert the block starting at `pos` of `text` (line numbers in messages count
// from the start of `text`), append to `out`, answer the position after the block.
size_t ObjectTextToBinary(std::string_view text, size_t pos, std::string& out);
size_t ObjectBinaryToText(std::string_view binary, size_t pos, std::string& out);

// True when nothing but white space remains in `text` from `pos` on.
bool OnlyWhiteSpaceFrom(std::string_view text, size_t pos);

// The 16-bit resource header: FF, the type 0A 00 (RCDATA), the resource name in upper case ended by
// a zero byte, the memory flags 30 10, then the 32-bit size of the data that follows.
struct TResourceHeader {
    std::string Name;
    uint16_t Flags = 0x1030;
    uint32_t Size = 0;
};
// True when the next byte of the input is FF (the input's position is unchanged).
bool HasResourceHeader(TStream& input);
// Reads and checks the header; EReadError "Invalid resource header" when it is malformed.
TResourceHeader ReadResourceHeader(TStream& input);
void WriteResourceHeader(TStream& output, const TResourceHeader& header);

// Reads a resource header, then converts the binary stream after it to text.
void ObjectResourceToText(TStream& input, TStream& output);
// Converts one object block to binary and writes it behind a resource header named after the
// object's class, in upper case.
void ObjectTextToResource(TStream& input, TStream& output);

}  // namespace qva
