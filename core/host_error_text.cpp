/*
 * Maps each host error kind to a fixed message, with AccessDenied and IsFolder sharing one and
 * None giving empty text. Other uses the host's own text with a full stop appended, or "Unknown
 * error." when that text is empty.
 */
#include "core/host_error_text.h"

namespace qva {

std::string HostErrorText(const platform::HostError& error) {
    using K = platform::HostErrorKind;
    switch (error.kind) {
    case K::None: return {};
    case K::NotFound: return "The system cannot find the file specified.";
    case K::PathNotFound: return "The system cannot find the path specified.";
    case K::AccessDenied:
    case K::IsFolder: return "Access is denied.";
    case K::Exists: return "Cannot create a file when that file already exists.";
    case K::NotEmpty: return "The directory is not empty.";
    case K::NoSpace: return "There is not enough space on the disk.";
    case K::Other: break;
    }
    return error.text.empty() ? std::string("Unknown error.") : error.text + ".";
}

}  // namespace qva
