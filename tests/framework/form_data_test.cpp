// The data holders form files carry (TFormData with its data object and items, read and written
// as object text; unknown classes refused with their message) and the presentation's form base.
#include "framework/demo_form.h"
#include "framework/form_data.h"

#include "test_forms.h"

#include "core/class_registry.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "support/app_rig.h"
#include "support/recording_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;
using namespace qva::test;

namespace {

// A data object class that a TFormData can be set to by name; TFormData fills its Level from the
// "Data.Level" line of the form text.
class TLessonData : public TFormDataObj {
    QVA_CLASS(TLessonData, TFormDataObj)
    TLessonData() = default;
    int Level = 0;
};
// Registers Level as an int property with default 0, so the reader can find and set Data.Level on
// the object that DataClass made.
QVA_DEFINE_CLASS(TLessonData) { c.Int("Level", &TLessonData::Level).Default(0); }

// An item class for the Items collection; each "item ... end" block in the text makes one and sets
// its Title.
class TLessonItem : public TCollectionItem {
    QVA_CLASS(TLessonItem, TCollectionItem)
    explicit TLessonItem(TCollection* collection = nullptr) : TCollectionItem(collection) {}
    std::string Title;
};
QVA_DEFINE_CLASS(TLessonItem) { c.Str("Title", &TLessonItem::Title); }

// SetDataClass and SetItemClass look classes up by name, so both lesson classes must be registered
// before any test runs; services collects the messages a refused name shows.
struct FormDataTest : ::testing::Test {
    FormDataTest() {
        RegisterTestForms();
        RegisterClasses({TLessonData::StaticClass(), TLessonItem::StaticClass()});
    }
    RecordingServices services;
};

// ComponentText must write this text back exactly, so it also fixes the order of the lines:
// DataClass comes before Data.Level, and ItemClass comes before Items.
const char* const kDataText =
    "object Lessons: TFormData\n"
    "  DataClass = 'TLessonData'\n"
    "  Data.Level = 3\n"
    "  ItemClass = 'TLessonItem'\n"
    "  Items = <\n"
    "    item\n"
    "      Title = 'Greetings'\n"
    "    end\n"
    "    item\n"
    "      Title = 'Numbers'\n"
    "    end>\n"
    "  Descr = 'Lesson list'\n"
    "end\n";

}  // namespace

// The text goes through the binary form before it is read; the result must be a TFormData whose
// data object and item collection both point back to it.
TEST_F(FormDataTest, DataObjectAndItemsAreMadeByClassNameAndReadBackAsWritten) {
    std::string binary;
    ObjectTextToBinary(kDataText, 0, binary);
    std::unique_ptr<TPersistent> read(BinaryToComponent(binary));
    auto* data = dynamic_cast<TFormData*>(read.get());
    ASSERT_NE(data, nullptr);
    auto* lesson = dynamic_cast<TLessonData*>(data->Data());
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->FormData(), data);
    EXPECT_EQ(lesson->Level, 3);
    ASSERT_EQ(data->Items()->Count(), 2);
    EXPECT_EQ(data->Items()->ItemAs<TLessonItem>(1)->Title, "Numbers");
    EXPECT_EQ(data->Items()->GetOwner(), data);
    EXPECT_EQ(data->Descr, "Lesson list");
    EXPECT_EQ(ComponentText(data), kDataText);

    // The same class in other letters keeps what there is; "None" drops it.
    data->SetDataClass("tlessondata");
    // The name matches without regard to case, so the same object is kept, with Level still 3.
    EXPECT_EQ(data->Data(), lesson);
    data->SetDataClass("None");
    data->SetItemClass("NONE");
    // "None" is accepted in any case and drops the object; the text then keeps only Descr.
    EXPECT_EQ(data->Data(), nullptr);
    EXPECT_EQ(data->Items(), nullptr);
    EXPECT_EQ(ComponentText(data), "object Lessons: TFormData\n  Descr = 'Lesson list'\nend\n");
    EXPECT_TRUE(services.Messages.empty());
}

TEST_F(FormDataTest, UnknownOrForeignClassNamesAreShownAndLeaveNone) {
    TFormData data;
    data.SetDataClass("TLessonData");
    ASSERT_NE(data.Data(), nullptr);
    // A class that is registered but no data object (a panel) is refused like an unknown one.
    for (const char* name : {"TNoSuchData", "TPanel", "TLessonItem"}) data.SetDataClass(name);
    for (const char* name : {"TNoSuchItem", "TLessonData"}) data.SetItemClass(name);
    EXPECT_EQ(data.Data(), nullptr);
    // Refusing a name also drops the TLessonData object that was set before it.
    EXPECT_EQ(data.DataClass(), "None");
    EXPECT_EQ(data.ItemClass(), "None");
    EXPECT_EQ(services.Messages,
              (std::vector<std::string>{"Class TNoSuchData not found.", "Class TPanel not found.", "Class TLessonItem not found.",
                                        "Class TNoSuchItem not found.", "Class TLessonData not found."}));
}

namespace {

struct RecordingStarter : TDemoStarterService {
    // Records each call as "demo parameter", or as "free" for FreeStarter.
    void StartDemoSafe(const std::string& demo, const std::string& parameter) override { Calls.push_back(demo + " " + parameter); }
    void FreeStarter() override { Calls.push_back("free"); }
    std::vector<std::string> Calls;
};

}  // namespace

TEST_F(FormDataTest, DemoFormCarriesThePaletteSkinAndStartsTheDictionaryDemo) {
    AppRig rig;
    RecordingServices reports;  // after the application, so it is the one asked
    auto* form = new TDemoForm(&rig.app);
    ASSERT_NE(form->PaletteBMP, nullptr);
    EXPECT_EQ(form->PaletteBMP->FileSourcer()->DesignStyle(), (TFileSrcStyles{fss_LoadFromFile, fss_ErrShowException}));
    EXPECT_FALSE(form->OldCreateOrder());
    EXPECT_TRUE(form->DemoRootDir.empty());

    // Without the application's demo start the button says so.
    form->DVDClick(form);
    // No starter service is installed, so the click reports this exception text.
    EXPECT_EQ(reports.Exceptions, std::vector<std::string>{"TDemoForm.DVDClick: Course demos cannot be started by this program"});

    RecordingStarter starter;
    // The previous service is put back after the form is deleted, so later tests see the old one;
    // the expected calls end with "free".
    TDemoStarterService* previous = SetDemoStarterService(&starter);
    form->DVDClick(form);
    delete form;
    SetDemoStarterService(previous);
    EXPECT_EQ(starter.Calls, (std::vector<std::string>{"SX_DIC DEMO_DVD", "free"}));
}

TEST(FormBaseRegistration, ProgramStartRegistersTheFormBasesAndDataHolders) {
    RegisterTestForms();
    for (const char* name : {"TSXForm", "TDemoForm", "TFormData", "TFormDataObj"}) EXPECT_NE(GetClass(name), nullptr) << name;
}
