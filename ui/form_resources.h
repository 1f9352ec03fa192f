// Form layouts built into the program: binary component streams named by the form class they
// describe, looked up when a form is constructed (TForm::InitLayout).
//
// The layouts are kept as object text in `resources/` folders beside the code (`<Class>.txt`, one
// object each) and converted to binary at build time by the form_rc tool (cmake/form_rc.cpp);
// the generated table is a build artefact. The product's table comes from ui/, framework/, app/,
// browsing/, media/, navigation/ and runtime/ `resources/` folders; a test program may add its own
// table (qva_add_form_resources in cmake/qva.cmake).
#pragma once

#include "platform/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qva {

QVA_DECLARE_EXCEPTION(EResNotFound, Exception);

struct TFormResource {
    const char* Name;
    const uint8_t* Data;
    size_t Size;
};

// Adds a table (kept by the caller, typically static data); later tables win for equal names.
void RegisterFormResources(const TFormResource* table, size_t count);
// The resource of that name (ignoring case); null when there is none.
const TFormResource* FindFormResource(std::string_view name);

}  // namespace qva
