// The mouse pointer's shape over the virtual screen.
#pragma once

#include <cstdint>

namespace qva {

enum class TCursorShape : uint8_t {
    Arrow,
    IBeam,
    Wait,         // hourglass
    AppStarting,  // arrow with hourglass
    Cross,
    HandPoint,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    None,         // no pointer shown
};

class ICursor {
public:
    virtual ~ICursor() = default;
    virtual void SetShape(TCursorShape shape) = 0;
    virtual TCursorShape Shape() const = 0;
};

}  // namespace qva
