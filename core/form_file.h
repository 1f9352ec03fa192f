// The three forms a form or configuration file is stored in, told apart by their first bytes:
// object text, the binary component stream ("TPF0"), and the binary stream behind the 16-bit
// resource header (first byte FF). Every reader of such files detects the form here.
#pragma once

#include "core/stream.h"

#include <string_view>

namespace qva {

enum class TFormFileFormat {
    ObjectText,    // anything that is neither of the others; the parser judges it
    Binary,        // the filer signature "TPF0"
    ResourceHeader // FF: the resource header, then a binary stream
};

// The form of the data from the stream's position on; the position is unchanged.
TFormFileFormat DetectFormFileFormat(TStream& input);
// The form of data that starts with these bytes (the first four are enough).
TFormFileFormat DetectFormFileFormat(std::string_view head);

// One object of a form file, from the stream's position, as a binary component stream appended to
// output: object text is converted (one block; EParserError when malformed), a resource header is
// checked and passed over (EReadError "Invalid resource header"), a binary stream is copied to the
// end of its data.
void FormFileToBinary(TStream& input, TStream& output);

}  // namespace qva
