/*
 * Keeps the tables of built-in form layouts, with the generated table first, and finds a class's
 * layout by name, searching the most recently registered table first.
 */
#include "ui/form_resources.h"

#include "core/strings.h"

#include <vector>

namespace qva {

// Defined in the generated table of the product's own layouts.
const TFormResource* BuiltInFormResources(size_t& count);

namespace {

struct Table {
    const TFormResource* Entries;
    size_t Count;
};

std::vector<Table>& Tables() {
    static std::vector<Table> tables = [] {
        size_t n = 0;
        const TFormResource* builtIn = BuiltInFormResources(n);
        return std::vector<Table>{{builtIn, n}};
    }();
    return tables;
}

}  // namespace

void RegisterFormResources(const TFormResource* table, size_t count) { Tables().push_back({table, count}); }

const TFormResource* FindFormResource(std::string_view name) {
    const auto& tables = Tables();
    // Walking the tables in reverse lets a later table shadow an equal name in any earlier one,
    // the built-in table included.
    for (auto t = tables.rbegin(); t != tables.rend(); ++t)
        for (size_t i = 0; i < t->Count; ++i)
            if (SameText(t->Entries[i].Name, name)) return &t->Entries[i];
    return nullptr;
}

}  // namespace qva
