// The standard component classes that form files on the CD may name, registered by name at start.
#pragma once

namespace qva {

// Registers each standard class (menus, labels, edits, buttons, lists, bars, panels, notebooks,
// grids, pictures, shapes, bevels, headers, scroll boxes, splitters, progress bars, notebook
// pages and menu items) unless a class of that name is registered already, so that a class the
// program registered first under a standard name keeps it.
void RegisterStandardClasses();

}  // namespace qva
