// The common interface of the component stream's reader and writer, as a persistent object sees
// it when it declares extra streamed properties in DefineProperties.
#pragma once

#include "core/component.h"
#include "core/stream.h"

#include <functional>
#include <string>

namespace qva {

class TReader;
class TWriter;

class TFiler {
public:
    virtual ~TFiler() = default;

    // A property streamed through the reader's and writer's value operations (lists, strings,
    // integers...). The writer calls writeData only when hasData is true; the reader calls readData
    // when the stream names the property.
    virtual void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                                const std::function<void(TWriter&)>& writeData, bool hasData) = 0;
    // A property streamed as binary data (a 32-bit length and the bytes).
    virtual void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& readData,
                                      const std::function<void(TStream&)>& writeData, bool hasData) = 0;

    // The root component of the stream being read or written (null for a plain persistent root).
    TComponent* Root() const { return root_; }
    // The component names are resolved against (the root, or an inline component).
    TComponent* LookupRoot() const { return lookupRoot_; }

protected:
    TComponent* root_ = nullptr;
    TComponent* lookupRoot_ = nullptr;
};

}  // namespace qva
