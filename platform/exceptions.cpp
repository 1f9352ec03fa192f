/*
 * Raises the silent abort with a fixed message.
 */
#include "platform/exceptions.h"

namespace qva {

void Abort() { throw EAbort("Operation aborted"); }

}  // namespace qva
