/*
 * Checks TRegistry, whose keys live in a store file: names match without regard to case, a second
 * object sees what the first wrote, and the store is INI text that keeps lines written by hand.
 * RegistryTest mounts fresh virtual drives for each test. TRegistry::StoreFileName gives the host
 * path of the store, so a test can seed it and read it directly.
 */
#include "core/registry.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qva {
namespace {

// Reads a host file byte for byte, CR LF included, so the raw store text can be searched.
std::string ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RegistryTest : public ::testing::Test {
protected:
    test::VirtualDrives drives;
};

TEST_F(RegistryTest, KeysAndValuesWithoutRegardToCase) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Without create, opening a key that does not exist fails.
    EXPECT_FALSE(reg.OpenKey("Software\\Qva\\Stellix 4.0", false));
    ASSERT_TRUE(reg.OpenKey("Software\\Qva\\Stellix 4.0", true));
    // The path keeps the spelling given when the key was created.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Qva\\Stellix 4.0");
    reg.WriteString("Path", "C:\\WINDOWS\\Qva\\");
    reg.WriteInteger("Installed", 3);
    reg.WriteInteger("Negative", -2);
    reg.WriteString("", "default value");
    reg.CloseKey();

    TRegistry other;
    other.SetRootKey(HKEY_LOCAL_MACHINE);
    // A different spelling reaches the same key, and the read-only open is then checked to refuse
    // writes.
    ASSERT_TRUE(other.OpenKeyReadOnly("SOFTWARE\\qva\\STELLIX 4.0"));
    EXPECT_EQ(other.ReadString("PATH"), "C:\\WINDOWS\\Qva\\");
    EXPECT_EQ(other.ReadInteger("installed"), 3);
    EXPECT_EQ(other.ReadInteger("Negative"), -2);
    EXPECT_EQ(other.ReadString(""), "default value");
    EXPECT_EQ(other.ReadString("missing"), "");
    EXPECT_EQ(other.GetDataType("Installed"), TRegDataType::rdInteger);
    // Names come back in the order written and in their first spelling; the empty name is the
    // default value.
    EXPECT_EQ(other.GetValueNames(), (std::vector<std::string>{"Path", "Installed", "Negative", ""}));
    EXPECT_THROW(other.WriteString("x", "y"), ERegistryException);
    try {
        other.ReadInteger("Path");
        FAIL();
    } catch (const ERegistryException& err) {
        EXPECT_EQ(err.Message, "Invalid data type for 'Path'");
    }
    try {
        other.ReadInteger("none");
        FAIL();
    } catch (const ERegistryException& err) {
        EXPECT_EQ(err.Message, "Failed to get data for 'none'");
    }
    // Reading an integer value as a string is refused as well.
    EXPECT_THROW(other.ReadString("Installed"), ERegistryException);

    // The user's hive is separate.
    TRegistry user;
    // A default-constructed TRegistry looks under HKEY_CURRENT_USER, where nothing was written.
    EXPECT_FALSE(user.KeyExists("Software\\Qva"));
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.KeyExists("software\\QVA"));
    EXPECT_TRUE(reg.OpenKey("Software", false));
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Qva"}));
    EXPECT_TRUE(reg.OpenKey("Qva\\Stellix 4.0", false));  // relative to the current key
    EXPECT_TRUE(reg.DeleteValue("negative"));
    EXPECT_FALSE(reg.ValueExists("Negative"));
    // A leading backslash starts from the root key, and deleting a key also removes its subkeys.
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Qva"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Qva\\Stellix 4.0"));
    EXPECT_TRUE(reg.KeyExists("\\Software"));
}

TEST_F(RegistryTest, StoredAsIniTextThatSurvivesRewrites) {
    const std::string file = TRegistry::StoreFileName();
    {
        std::ofstream out(file, std::ios::binary);
        // Seeds the store with a comment and one string value, kept with the sz: prefix.
        out << "; written by hand\r\n[HKEY_CURRENT_USER\\Software\\Keep]\r\nName=sz:kept\r\n";
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Keep", false));
    EXPECT_EQ(reg.ReadString("name"), "kept");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Odd", true));
    // Names and texts the INI form cannot hold as they are.
    reg.WriteString("a=b", "line1\r\nline2 ");
    reg.WriteString("@", "not the default");
    reg.WriteString("%", "100%");
    // The name holding '=' and the value with line breaks and a trailing space read back
    // unchanged.
    EXPECT_EQ(reg.ReadString("A=B"), "line1\r\nline2 ");
    EXPECT_EQ(reg.ReadString("@"), "not the default");
    // Writing a value named "@" does not set the default value.
    EXPECT_EQ(reg.ReadString(""), "");
    EXPECT_EQ(reg.ReadString("%"), "100%");
    const std::string text = ReadHost(file);
    EXPECT_TRUE(text.starts_with("; written by hand\r\n[HKEY_CURRENT_USER\\Software\\Keep]\r\nName=sz:kept\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Odd]\r\n"))
        << text;
    // In the file, '=', CR, LF and the trailing space are written as percent codes and '@' as %40,
    // so each line stays one name=value pair.
    EXPECT_NE(text.find("a%3Db=sz:line1%0D%0Aline2%20\r\n"), std::string::npos);
    EXPECT_NE(text.find("%40=sz:not the default\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qva
