// Persistent classes for streaming tests: a widget with every property kind, a collection item,
// a sub-object, and a form class with published methods and fields.
#pragma once

#include "core/component.h"
#include "core/string_list.h"
#include "core/collection.h"
#include "core/published.h"

#include <memory>
#include <string>
#include <vector>

namespace qvatest {

enum TColorMode { cm_Mono, cm_Gray, cm_Color };
QVA_DECLARE_ENUM_INFO(TColorMode);

class TFontX : public qva::TPersistent {
    QVA_CLASS(TFontX, qva::TPersistent)
    std::string FName = "Arial";
    int FSize = 8;
    void Assign(const qva::TPersistent* source) override;
};

class TItemX : public qva::TCollectionItem {
    QVA_CLASS(TItemX, qva::TCollectionItem)
    using TCollectionItem::TCollectionItem;
    std::string FCaption;
    int FValue = 0;
    qva::TComponentRef<qva::TComponent> FTarget;
};

class TWidget : public qva::TComponent {
    QVA_CLASS(TWidget, qva::TComponent)
    explicit TWidget(qva::TComponent* owner = nullptr);
    ~TWidget() override;

    int FWidth = 0;
    bool FVisible = true;
    TColorMode FMode = cm_Color;
    qva::TSet<TColorMode> FModes;
    double FRatio = 0;
    float FSingle = 0;
    double FPrice = 0;
    double FWhen = 0;
    int64_t FBig = 0;
    std::string FCaption;
    std::unique_ptr<TFontX> FFont;
    std::unique_ptr<qva::TCollection> FItems;
    std::unique_ptr<qva::TStringList> FLines;
    qva::TComponentRef<qva::TComponent> FBuddy;
    qva::TNotifyEvent OnClick;
    qva::TEvent<qva::TObject*, int> OnValue;
    std::string FData;  // streamed as the binary property "Data"

    void DefineProperties(qva::TFiler& filer) override;
    void Loaded() override;
    void Notification(qva::TComponent* c, qva::TOperation op) override;

    std::vector<qva::TComponent*> Removed;  // what Notification reported gone
    static std::vector<std::string>& LoadedLog();
};

// A container whose owned widgets are its children (and are owned by it when read).
class TPanelX : public TWidget {
    QVA_CLASS(TPanelX, TWidget)
    using TWidget::TWidget;
    void GetChildren(const qva::TGetChildProc& proc, qva::TComponent* root) override;
    qva::TComponent* GetChildOwner() override { return this; }
    void SetParentComponent(qva::TComponent* parent) override { ParentSeen = parent; }
    qva::TComponent* ParentSeen = nullptr;
};

class TFormX : public TWidget {
    QVA_CLASS(TFormX, TWidget)
    using TWidget::TWidget;
    TWidget* Button1 = nullptr;
    qva::TComponentRef<TWidget> Panel1;
    int Clicks = 0;
    void ButtonClick(qva::TObject* sender) { ++Clicks; }
    void ValueChanged(qva::TObject* sender, int v) { Clicks += v; }
};

class TFormXSub : public TFormX {
    QVA_CLASS(TFormXSub, TFormX)
    using TFormX::TFormX;
};

// Registers the classes above (idempotent).
void RegisterTestClasses();

}  // namespace qvatest
