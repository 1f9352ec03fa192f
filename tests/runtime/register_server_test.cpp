/*
 * Tests RegisterServerDll, which takes a library by its virtual path and calls its
 * DllRegisterServer entry. It answers an empty string on success and an error message otherwise.
 * The test libraries are named by QVA_TEST_SERVER_LIB and QVA_TEST_NO_SERVER_LIB and reached
 * through the drives with HostToVirtual.
 */
#include "core/drives.h"
#include "runtime/register_server.h"
#include "support/pe_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace qva {
namespace {

TEST(RegisterServerDll, CallsTheEntryPointOfANativeLibrary) {
    test::VirtualDrives drives;
    // Our own reference keeps the library loaded, so its counters outlive the call.
    void* self = ::dlopen(QVA_TEST_SERVER_LIB, RTLD_NOW);
    ASSERT_TRUE(self) << ::dlerror();
    // TestServerCalls counts calls of the entry, and TestServerResult is what the entry answers,
    // so the test can make it fail.
    int* calls = static_cast<int*>(::dlsym(self, "TestServerCalls"));
    int* result = static_cast<int*>(::dlsym(self, "TestServerResult"));
    ASSERT_TRUE(calls && result);

    const std::string lib = Drives().HostToVirtual(QVA_TEST_SERVER_LIB);
    EXPECT_EQ(RegisterServerDll(lib), "");
    EXPECT_EQ(*calls, 1);
    *result = static_cast<int>(0x80004005u);
    EXPECT_EQ(RegisterServerDll(lib), "Error in DllRegisterServer function call (\"" + lib + "\" library)");
    EXPECT_EQ(*calls, 2);
    ::dlclose(self);
}

TEST(RegisterServerDll, FailureMessages) {
    test::VirtualDrives drives;
    const std::string noEntry = Drives().HostToVirtual(QVA_TEST_NO_SERVER_LIB);
    EXPECT_EQ(RegisterServerDll(noEntry), "Cannot find DllRegisterServer function in \"" + noEntry + "\" library");
    // A path that loads nothing fails at loading, before any entry is looked up.
    EXPECT_EQ(RegisterServerDll("C:\\missing.dll"), "Cannot load \"C:\\missing.dll\" library");
    // A Windows library is no native library.
    test::TempDir dir;
    dir.WriteFile("server.dll", test::BuildPeImage().bytes);
    const std::string pe = Drives().HostToVirtual(dir / "server.dll");
    // A valid PE image on the host still fails with the load message.
    EXPECT_EQ(RegisterServerDll(pe), "Cannot load \"" + pe + "\" library");
}

}  // namespace
}  // namespace qva
