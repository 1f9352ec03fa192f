/*
 * Holds the program's single clipboard, made on first use.
 */
#include "ui/clipboard.h"

namespace qva {

TClipboard& Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}

}  // namespace qva
