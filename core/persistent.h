// TPersistent: objects that can be assigned to each other and stream extra properties.
#pragma once

#include "core/object.h"

#include <string>

namespace qva {

class TFiler;

class TPersistent : public TObject {
    QVA_CLASS(TPersistent, TObject)
    // Copies what `source` holds into this object; classes that know the source override
    // Assign or the source's AssignTo. Otherwise EConvertError "Cannot assign a %s to a %s".
    virtual void Assign(const TPersistent* source);
    // The owner used for dotted names in messages and streaming (a collection answers its owner).
    virtual TPersistent* GetOwner() const { return nullptr; }
    // The name of the object in messages ("Form1.Button1"), as GetNamePath.
    virtual std::string GetNamePath() const;
    // Declares extra streamed properties (binary blobs, lists) beside the published ones.
    virtual void DefineProperties(TFiler& filer) {}

protected:
    virtual void AssignTo(TPersistent* dest) const;
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

}  // namespace qva
