// Registers by name the framework's classes that form files may name: region pools and region
// shapes, region pictures and the painted controls. Idempotent.
#pragma once

namespace qva {

void RegisterFrameworkClasses();

}  // namespace qva
