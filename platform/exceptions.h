// The failure model of the whole program: every failure is an exception derived from Exception and
// carries a message text; EAbort ends an operation silently (the user cancelled, or the failure
// was already shown).
#pragma once

#include <stdexcept>
#include <string>

namespace qva {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    // The class name as the platform reports it ("EConvertError"); used by the message box and
    // the log.
    virtual const char* ClassName() const noexcept { return "Exception"; }

    std::string Message;
};

#define QVA_DECLARE_EXCEPTION(Name, Base)                                        \
    class Name : public Base {                                                   \
    public:                                                                      \
        using Base::Base;                                                        \
        const char* ClassName() const noexcept override { return #Name; }        \
    }

// Silent: the application's exception reporting never shows it.
QVA_DECLARE_EXCEPTION(EAbort, Exception);
QVA_DECLARE_EXCEPTION(EConvertError, Exception);
QVA_DECLARE_EXCEPTION(ERangeError, Exception);
QVA_DECLARE_EXCEPTION(EIntOverflow, Exception);
QVA_DECLARE_EXCEPTION(EOutOfMemory, Exception);
QVA_DECLARE_EXCEPTION(EInvalidOperation, Exception);
QVA_DECLARE_EXCEPTION(EInvalidPointer, Exception);
QVA_DECLARE_EXCEPTION(EInvalidCast, Exception);
QVA_DECLARE_EXCEPTION(EListError, Exception);
QVA_DECLARE_EXCEPTION(EStringListError, Exception);
QVA_DECLARE_EXCEPTION(EStreamError, Exception);
QVA_DECLARE_EXCEPTION(EReadError, EStreamError);
QVA_DECLARE_EXCEPTION(EWriteError, EStreamError);
QVA_DECLARE_EXCEPTION(EFCreateError, EStreamError);
QVA_DECLARE_EXCEPTION(EFOpenError, EStreamError);
QVA_DECLARE_EXCEPTION(EInOutError, Exception);
// A path that would leave its drive's folder, or that names no mapped drive.
QVA_DECLARE_EXCEPTION(EPathError, EInOutError);
QVA_DECLARE_EXCEPTION(EOSError, Exception);

// Raises the silent abort.
[[noreturn]] void Abort();

}  // namespace qva
