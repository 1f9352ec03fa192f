/*
 * Base assignment: Assign passes a non-null source to the source's AssignTo, so either an Assign
 * override in the target or an AssignTo override in the source can handle a pair. The base
 * AssignTo then throws through the destination's AssignError.
 */
#include "core/persistent.h"

#include "core/format.h"
#include "core/published.h"

namespace qva {

QVA_DEFINE_CLASS(TPersistent) {}

void TPersistent::Assign(const TPersistent* source) {
    if (source) {
        source->AssignTo(this);
        return;
    }
    // A null source is reported as "nil".
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
    const std::string sourceName = source ? source->ClassName() : std::string("nil");
    throw EConvertError(Format("Cannot assign a %s to a %s", sourceName, ClassName()));
}

std::string TPersistent::GetNamePath() const {
    std::string result = ClassName();
    if (TPersistent* owner = GetOwner()) {
        const std::string ownerPath = owner->GetNamePath();
        // An owner with an empty path adds no leading dot.
        if (!ownerPath.empty()) result = ownerPath + "." + result;
    }
    return result;
}

}  // namespace qva
