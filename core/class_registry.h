// The classes a file may name, found by name when a stream is read.
#pragma once

#include "platform/exceptions.h"

#include <initializer_list>
#include <string_view>

namespace qva {

struct TClass;

QVA_DECLARE_EXCEPTION(EClassNotFound, EStreamError);
QVA_DECLARE_EXCEPTION(EFilerError, EStreamError);

// Registers a class by name. Registering the same class again is harmless; another class of the
// same name raises EFilerError "A class named %s already exists".
void RegisterClass(const TClass* cls);
void RegisterClasses(std::initializer_list<const TClass*> classes);
void UnregisterClass(const TClass* cls);
// Null when not registered.
const TClass* GetClass(std::string_view name);
// EClassNotFound "Class %s not found".
const TClass* FindClass(std::string_view name);

}  // namespace qva
