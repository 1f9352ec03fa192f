/*
 * Abort ends the current operation by throwing EAbort with a fixed message.
 */
#include "core/exceptions.h"

namespace qva {

void Abort() { throw EAbort("Operation aborted"); }

}  // namespace qva
