// The registry the program reads and writes (install records, player settings): keys holding string
// and integer values under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE (and HKEY_CLASSES_ROOT,
// HKEY_USERS). Key and value names compare without regard to case. It lives in the user's
// configuration folder as "registry.ini": one section per key ("[HKEY_CURRENT_USER\Software\Qva]"),
// one line per value ("Path=sz:C:\WINDOWS\Qva\", "Count=dword:5", "@" for the default value), with
// "%" escapes for what the INI text cannot hold. Every change is written at once and atomically.
#pragma once

#include "platform/exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

QVA_DECLARE_EXCEPTION(ERegistryException, Exception);

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry {
public:
    TRegistry() = default;
    // The registry answers for RootKey; HKEY_CURRENT_USER at first.
    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root);

    // Makes key the current key: relative to the current key, or to the root when it begins with
    // "\". With canCreate the key and its missing parents are made; otherwise false when it is
    // missing.
    bool OpenKey(std::string_view key, bool canCreate);
    // As OpenKey without creating; writes then fail.
    bool OpenKeyReadOnly(std::string_view key);
    void CloseKey();
    // The current key's path below the root, without a leading "\"; empty at the root.
    const std::string& CurrentPath() const { return current_; }

    bool CreateKey(std::string_view key);
    // The key with its values and every key below it; false when it is missing.
    bool DeleteKey(std::string_view key);
    bool KeyExists(std::string_view key);
    // Names of the current key's direct sub-keys, and of its values.
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();

    bool ValueExists(std::string_view name);
    TRegDataType GetDataType(std::string_view name);
    // An empty text when the value is missing; ERegistryException "Invalid data type for '%s'" when
    // it holds an integer.
    std::string ReadString(std::string_view name);
    // ERegistryException "Failed to get data for '%s'" when missing, "Invalid data type for '%s'"
    // when it holds a text.
    int32_t ReadInteger(std::string_view name);
    // ERegistryException "Failed to set data for '%s'" when the key is open read-only or the store
    // cannot be written.
    void WriteString(std::string_view name, std::string_view value);
    void WriteExpandString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, int32_t value);
    bool DeleteValue(std::string_view name);

    // The store's host file (for messages and tests).
    static std::string StoreFileName();

private:
    std::string FullKey(std::string_view key) const;  // "HKEY_...\path" for a key argument
    std::string CurrentKey() const;
    void WriteData(std::string_view name, const std::string& encoded);
    bool ReadData(std::string_view name, std::string& encoded);

    HKEY root_ = HKEY_CURRENT_USER;
    std::string current_;
    bool readOnly_ = false;
};

}  // namespace qva
