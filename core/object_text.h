// Conversion between object text (the readable form of a tree of persistent objects) and the
// binary component stream ("TPF0" + one object record), one object block at a time. The parser
// (text to binary) and the printer (binary to text) are object_text_parser.cpp and
// object_text_printer.cpp; the resource header of form files is core/resource_header.h.
//
// Text is read and written with the point as decimal separator whatever the locale. Strings are
// bytes in the data's code page; UTF-16 strings (tag vaWString) are written with #codes for every
// unit outside printable ASCII, so the text stays 8-bit.
//
// A failure raises EParserError (malformed text, with "Line %d: ..." counted from the start of the
// text) or EReadError (malformed binary stream) and writes nothing to the output.
#pragma once

#include "core/stream.h"
#include "platform/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qva {

// A malformed object text. Offset is the byte of the text where the fault was noticed, counted as
// the line of the message is (from the start of the text or stream given).
class EParserError : public Exception {
public:
    explicit EParserError(std::string message, size_t offset = 0) : Exception(std::move(message)), offset_(offset) {}
    const char* ClassName() const noexcept override { return "EParserError"; }
    size_t Offset() const { return offset_; }

private:
    size_t offset_;
};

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

}  // namespace qva
