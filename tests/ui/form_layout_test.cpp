// Forms constructed with their designed layout: built-in resources of the class and its
// ancestors, non-visual components among the children, OnCreate in both creation orders, and
// forms created from a form file through the class registry.
#include "core/class_registry.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "platform/headless.h"
#include "support/app_rig.h"
#include "ui/application.h"
#include "ui/form_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

class TLayoutBaseForm : public TForm {
    QVA_CLASS(TLayoutBaseForm, TForm)
    QVA_FORM_CONSTRUCTORS(TLayoutBaseForm, TForm)
    TWinControl* Panel = nullptr;
    TTimer* Timer1 = nullptr;
    std::vector<std::string> Log;
    void FormCreate(TObject*) { Log.push_back(std::string("create, panel ") + (Panel ? "read" : "missing")); }
    void Timer1Timer(TObject*) { Log.push_back("timer"); }

protected:
    void Loaded() override {
        Log.push_back("loaded " + Caption());
        TForm::Loaded();
    }
};
QVA_DEFINE_CLASS(TLayoutBaseForm) {
    c.Field("Panel", &TLayoutBaseForm::Panel)
     .Field("Timer1", &TLayoutBaseForm::Timer1)
     .Method("FormCreate", &TLayoutBaseForm::FormCreate)
     .Method("Timer1Timer", &TLayoutBaseForm::Timer1Timer);
}

class TLayoutDerivedForm : public TLayoutBaseForm {
    QVA_CLASS(TLayoutDerivedForm, TLayoutBaseForm)
    QVA_FORM_CONSTRUCTORS(TLayoutDerivedForm, TLayoutBaseForm)
    TWinControl* Extra = nullptr;
};
QVA_DEFINE_CLASS(TLayoutDerivedForm) { c.Field("Extra", &TLayoutDerivedForm::Extra); }

// No resource of its own: only its ancestor has one.
class TNoLayoutForm : public TLayoutBaseForm {
    QVA_CLASS(TNoLayoutForm, TLayoutBaseForm)
    QVA_FORM_CONSTRUCTORS(TNoLayoutForm, TLayoutBaseForm)
};
QVA_DEFINE_CLASS(TNoLayoutForm) {}

// Constructors with code of their own, between reading the layout and the end of construction.
#define ORDER_FORM(C)                                                   \
    class C : public TForm {                                            \
        QVA_CLASS(C, TForm)                                             \
        explicit C(TComponent* owner) : C(owner, TNoLayout{}) {         \
            InitLayout(StaticClass());                                  \
            Log.push_back("constructor");                               \
            AfterConstruction();                                        \
        }                                                               \
        C(TComponent* owner, TNoLayout t) : TForm(owner, t) {}          \
        std::vector<std::string> Log;                                   \
        void FormCreate(TObject*) { Log.push_back("create"); }          \
    };                                                                  \
    QVA_DEFINE_CLASS(C) { c.Method("FormCreate", &C::FormCreate); }
ORDER_FORM(TOldOrderForm)
ORDER_FORM(TNewOrderForm)

struct Desk : test::AppRig {
    Desk() : AppRig(320, 240) {
        RegisterApplicationClasses();
        RegisterClasses({TLayoutBaseForm::StaticClass(), TLayoutDerivedForm::StaticClass()});
    }
    uint32_t Pixel(TForm& f, int x, int y) {
        screen.UpdateAll();
        const TPoint o = f.ClientOrigin();
        return vs.Framebuffer().Pixel(f.Left() + o.X + x, f.Top() + o.Y + y);
    }
};

}  // namespace

TEST(FormLayout, DerivedFormReadsItsAncestorsLayoutThenItsOwnDifference) {
    Desk d;
    auto* f = new TLayoutDerivedForm(&d.app);
    ASSERT_NE(f->Panel, nullptr);
    ASSERT_NE(f->Extra, nullptr);
    ASSERT_NE(f->Timer1, nullptr);
    EXPECT_EQ(f->Caption(), "Derived");
    EXPECT_EQ(f->Width(), 200);
    EXPECT_EQ(f->Panel->Color(), clBlue);
    EXPECT_EQ(f->Timer1->Owner(), f);
    EXPECT_EQ(f->Timer1->Interval(), 500);
    // Loaded once, after the last layout; OnCreate (old order, from the base) after that; shown
    // last because the derived layout asks for it.
    EXPECT_EQ(f->Log, (std::vector<std::string>{"loaded Derived", "create, panel read"}));
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ(d.Pixel(*f, 15, 15), ColorToPixel(clBlue));
    EXPECT_EQ(d.Pixel(*f, 85, 15), ColorToPixel(clYellow));
    EXPECT_EQ(d.Pixel(*f, 150, 60), ColorToPixel(clRed));
    f->Timer1->OnTimer(f->Timer1);
    EXPECT_EQ(f->Log.back(), "timer");

    // The base alone: its own layout, hidden.
    auto* b = new TLayoutBaseForm(&d.app);
    EXPECT_EQ(b->Caption(), "Base");
    EXPECT_EQ(b->Panel->Color(), clLime);
    EXPECT_FALSE(b->Visible());

    // Written back, the timer is among the children, before the controls, with its handler.
    std::string text;
    ObjectBinaryToText(ComponentToBinary(b), 0, text);
    const size_t timer = text.find("object Timer1: TTimer");
    ASSERT_NE(timer, std::string::npos) << text;
    EXPECT_LT(timer, text.find("object Panel: TWinControl"));
    EXPECT_NE(text.find("OnTimer = Timer1Timer"), std::string::npos);
    EXPECT_NE(text.find("OldCreateOrder = True"), std::string::npos);
}

TEST(FormLayout, ClassWithoutItsOwnLayoutFails) {
    Desk d;
    try {
        new TNoLayoutForm(&d.app);
        FAIL() << "constructed";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message, "Resource TNoLayoutForm not found");
    }
    // The plain form class needs none.
    auto* plain = new TForm(&d.app);
    EXPECT_EQ(plain->ControlCount(), 0);
}

TEST(FormLayout, OnCreateRunsBeforeOrAfterTheConstructorsOwnCodeByCreationOrder) {
    Desk d;
    auto* oldOrder = new TOldOrderForm(&d.app);
    EXPECT_EQ(oldOrder->Log, (std::vector<std::string>{"create", "constructor"}));
    auto* newOrder = new TNewOrderForm(&d.app);
    EXPECT_EQ(newOrder->Log, (std::vector<std::string>{"constructor", "create"}));
}

TEST(FormLayout, FormFileNamesItsClassAndStandsForThatClassesOwnLayout) {
    Desk d;
    std::string binary;
    ObjectTextToBinary(
        "inherited Fancy: TLayoutDerivedForm\n"
        "  Caption = 'From a file'\n"
        "  inherited Panel: TWinControl\n"
        "    Color = clAqua\n"
        "  end\n"
        "end\n",
        0, binary);
    TMemoryStream s;
    s.WriteBuffer(binary);
    s.SetPosition(0);
    EXPECT_EQ(ReadFormClassName(s), "TLayoutDerivedForm");
    EXPECT_EQ(s.GetPosition(), 0);
    TForm* f = CreateFormFromStream(s, &d.app);
    auto* derived = dynamic_cast<TLayoutDerivedForm*>(f);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(f->Caption(), "From a file");
    EXPECT_EQ(derived->Panel->Color(), clAqua);  // the base resource, then the file
    EXPECT_EQ(derived->Extra, nullptr);         // the derived resource is replaced by the file
    EXPECT_FALSE(f->Visible());

    // A form created during that one reads its resources only.
    auto* next = new TLayoutDerivedForm(&d.app);
    EXPECT_EQ(next->Caption(), "Derived");

    std::string unknown;
    ObjectTextToBinary("object X: TNoSuchForm\nend\n", 0, unknown);
    TMemoryStream u;
    u.WriteBuffer(unknown);
    u.SetPosition(0);
    EXPECT_THROW(CreateFormFromStream(u, &d.app), EClassNotFound);
    std::string notAForm;
    ObjectTextToBinary("object X: TTimer\nend\n", 0, notAForm);
    TMemoryStream n;
    n.WriteBuffer(notAForm);
    n.SetPosition(0);
    EXPECT_THROW(CreateFormFromStream(n, &d.app), EReadError);
}
