/*
 * Tests type-info helpers. They turn enum and set values into names and back, optionally through a
 * custom name list, and throw named errors on the wrong type kind or out-of-range values. The file
 * also tests the listing of property names filtered by kind, and the registration and streaming of
 * TScanDir.
 */
#include "core/class_registry.h"
#include "core/files.h"
#include "core/published.h"
#include "runtime/object_io.h"
#include "runtime/type_utils.h"
#include "support/test_classes.h"

#include <gtest/gtest.h>

using namespace qva;
using namespace qvatest;

TEST(TypeUtils, EnumsSetsAndPropertyNames) {
    const TTypeInfo* t = TypeInfoOf<TColorMode>();
    EXPECT_EQ(EnumToString(t, cm_Gray), "cm_Gray");
    TStringList custom{"mono", "grey"};
    // A custom list replaces the names by index, in both directions.
    EXPECT_EQ(EnumToString(t, 1, &custom), "grey");
    EXPECT_EQ(StringToEnum(t, "grey", &custom), 1);
    // StringToEnum ignores case.
    EXPECT_EQ(StringToEnum(t, "CM_COLOR"), 2);
    const std::vector<std::pair<std::function<void()>, std::string>> failures = {
        {[&] { EnumToString(t, 3); }, "EnumToString: \"3\" is out of range"},
        {[&] { EnumToString(SetTypeInfoOf<TColorMode>(), 0); }, "EnumToString"},
        {[&] { StringToEnum(t, "cm_None"); }, "StringToEnum: \"cm_None\" is not in Enum"},
        {[&] { StringToEnum(IntegerTypeInfo(), "x"); }, "StringToEnum"},
        {[&] { SetToString(t, 0); }, "SetToString"},
        {[&] {
             TStringList l;
             EnumToStrings(IntegerTypeInfo(), l);
         },
         "EnumToStrings"},
    };
    for (const auto& [fn, message] : failures) {
        try {
            fn();
            // Each call must throw its exact message. A call on the wrong type kind gives just the
            // function name.
            ADD_FAILURE() << message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, message);
        }
    }
    // Bits 0 and 2 give the first and third names.
    EXPECT_EQ(SetToString(SetTypeInfoOf<TColorMode>(), 0b101), "cm_Mono,cm_Color");
    TStringList names;
    EnumToStrings(SetTypeInfoOf<TColorMode>(), names);
    EXPECT_EQ(names.CommaText(), "cm_Mono,cm_Gray,cm_Color");
    TWidget w;
    // The earlier content of names is replaced, and only method and set properties are listed.
    GetPropNames(&w, TTypeKinds{tkMethod, tkSet}, names);
    EXPECT_EQ(names.CommaText(), "Modes,OnClick,OnValue");
}

TEST(ScanDir, IsRegisteredAndSettingsClearTheResult) {
    RegisterRuntimeClasses();
    EXPECT_EQ(FindClass("TScanDir"), TScanDir::StaticClass());
    TScanDir s;
    EXPECT_TRUE(s.FileToResult());
    s.FileList()->Add("stale");
    // Setting Extensions empties the result list.
    s.SetExtensions("avi");
    EXPECT_EQ(s.FileList()->Count(), 0);
    // Reading the object text sets all three published properties.
    std::unique_ptr<TScanDir> back(static_cast<TScanDir*>(StringToObject(
        "object S: TScanDir\r\n  Extensions = 'wav;avi'\r\n  IncludeSubdirs = True\r\n  FileToResult = False\r\nend")));
    EXPECT_EQ(back->Extensions(), "wav;avi");
    EXPECT_TRUE(back->IncludeSubdirs());
    EXPECT_FALSE(back->FileToResult());
}
