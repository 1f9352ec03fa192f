// Registers by name the framework's classes that form files may name: region pools and region
// shapes, region pictures, the painted controls, frames and container panels, form bases, form
// data holders and non-client managers. Idempotent.
#pragma once

namespace qva {

void RegisterFrameworkClasses();

}  // namespace qva
