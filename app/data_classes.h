// Registers by name every class of the data model that files may name: access data and topic
// records, addresses, media scripts, book cards and their data sources, the network environment,
// conversion filters, file sourcers, form parameters, timers and the framework's region and
// painted-control classes. The programs call it at start; registration from static initialisers
// would be dropped by the linker with the static library.
#pragma once

namespace qva {

void RegisterDataClasses();

}  // namespace qva
