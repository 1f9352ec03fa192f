/*
 * Registers the published properties, methods and fields of the streaming test classes with the
 * class registry, and implements their overrides. TWidget declares one property of each kind,
 * several with defaults, and streams FData as a binary property that is written only when it is
 * not empty. It also records its name in a shared log on Loaded and keeps each component reported
 * removed. TPanelX reports every owned component as a child, and RegisterTestClasses makes the
 * classes known so they can be found by name.
 */
#include "support/test_classes.h"

#include "core/class_registry.h"
#include "core/filer.h"

namespace qvatest {

using namespace qva;

QVA_DEFINE_ENUM_INFO(TColorMode, "cm_Mono", "cm_Gray", "cm_Color")

QVA_DEFINE_CLASS(TFontX) {
    c.Str("Name", &TFontX::FName).Default("Arial").Int("Size", &TFontX::FSize).Default(8);
}

// Copies only from another TFontX; any other source goes to the base class.
void TFontX::Assign(const TPersistent* source) {
    if (auto* f = dynamic_cast<const TFontX*>(source)) {
        FName = f->FName;
        FSize = f->FSize;
        return;
    }
    TPersistent::Assign(source);
}

QVA_DEFINE_CLASS(TItemX) {
    c.Str("Caption", &TItemX::FCaption).Int("Value", &TItemX::FValue).Default(0).Ref("Target", &TItemX::FTarget);
}

QVA_DEFINE_CLASS(TWidget) {
    c.Int("Width", &TWidget::FWidth).Default(0)
     .Bool("Visible", &TWidget::FVisible).Default(true)
     .Enum("Mode", &TWidget::FMode).Default(cm_Color)
     .Set("Modes", &TWidget::FModes).DefaultEmpty()
     .Double("Ratio", &TWidget::FRatio)
     .Single("SingleValue", &TWidget::FSingle)
     .Currency("Price", &TWidget::FPrice)
     .Date("When", &TWidget::FWhen)
     .Int64("Big", &TWidget::FBig).Default(0)
     .Str("Caption", &TWidget::FCaption)
     .Object("Font", &TWidget::FFont)
     .Collection("Items", &TWidget::FItems)
     .Strings("Lines", &TWidget::FLines)
     .Ref("Buddy", &TWidget::FBuddy)
     .Event("OnClick", &TWidget::OnClick)
     .Event("OnValue", &TWidget::OnValue);
}

TWidget::TWidget(TComponent* owner)
    : TComponent(owner),
      FFont(std::make_unique<TFontX>()),
      FItems(std::make_unique<TCollection>(TItemX::StaticClass(), this)),
      FLines(std::make_unique<TStringList>()) {}

TWidget::~TWidget() = default;

void TWidget::DefineProperties(TFiler& filer) {
    // The last argument tells the filer whether to write Data, so an empty FData writes no
    // property at all.
    filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { FData = s.ReadToEnd(); }, [this](TStream& s) { s.WriteBuffer(FData); },
        !FData.empty());
}

void TWidget::Loaded() {
    TComponent::Loaded();
    // Called after the base Loaded, so the log order follows the order in which the reader
    // finishes components.
    LoadedLog().push_back(Name());
}

void TWidget::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op == opRemove) Removed.push_back(c);
}

// A function-local static shared by every widget; nothing here clears it, so entries accumulate
// across widgets.
std::vector<std::string>& TWidget::LoadedLog() {
    static std::vector<std::string> log;
    return log;
}

QVA_DEFINE_CLASS(TPanelX) {}

void TPanelX::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Every owned component is reported, whatever root is passed in.
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
}

QVA_DEFINE_CLASS(TFormX) {
    c.Method("ButtonClick", &TFormX::ButtonClick)
     .Method("ValueChanged", &TFormX::ValueChanged)
     .Field("Button1", &TFormX::Button1)
     .Field("Panel1", &TFormX::Panel1);
}

QVA_DEFINE_CLASS(TFormXSub) {}

void RegisterTestClasses() {
    RegisterClasses({TWidget::StaticClass(), TPanelX::StaticClass(), TFormX::StaticClass(), TFormXSub::StaticClass(),
                     TFontX::StaticClass(), TItemX::StaticClass()});
}

}  // namespace qvatest
