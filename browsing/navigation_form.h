// The navigation panel: a small floating window over the presentation that shows the catalogue's
// table of contents as a tree; clicking an entry shows its topic in the main window. It is made on
// first use and kept, and each showing reads its tree afresh from the CD.
#pragma once

#include "browsing/outline_object.h"
#include "framework/bmp_array.h"
#include "framework/demo_form.h"
#include "framework/framer.h"
#include "framework/nc_manager.h"
#include "framework/painted_controls.h"
#include "media/sx_scroll_bar.h"

#include <string>

namespace qva {

// What the panel asks of the main presentation window.
class TTopicNavigator {
public:
    virtual ~TTopicNavigator() = default;
    // Shows the topic of that context string unless it is the one shown.
    virtual void GoToTopic(const std::string& contextString) = 0;
};

// The main presentation window registers itself while it exists; null when there is none.
void SetMainTopicNavigator(TTopicNavigator* navigator);
TTopicNavigator* MainTopicNavigator();

class T_NavigationForm : public TDemoForm {
    QVA_CLASS(T_NavigationForm, TDemoForm)
    QVA_FORM_CONSTRUCTORS(T_NavigationForm, TDemoForm)

    TObjectOutline* NavigationOutline = nullptr;
    TSXScrollBar* SXScrollBar = nullptr;
    TPaintedButton* CloseBtn = nullptr;
    TBmpArray* CaptionBk = nullptr;
    TFramer* NCFramer = nullptr;
    TBmpArray* NCFramerBA = nullptr;
    TNCManager* NCManager = nullptr;
    TBmpArray* NodesBA = nullptr;

    // The caption, then the tree read afresh from the CD's outline file, laid out; unless the file
    // keeps its first entry open, the first two levels show.
    void FormShow(TObject* sender);
    // The outline fills the client area below the caption band, 5 pixels in; the close button
    // sits in the top right corner.
    void FormResize(TObject* sender);
    // The caption band: its picture tiled across the top.
    void FormPaint(TObject* sender);
    void CloseBtnClick(TObject* sender);
    void NCManagerPaint(TObject* sender);
    void NavigationOutlineGetDrawOutlineInfoEx(TOutlineNode* node, TDrawOutlineInfo& info);
    void NavigationOutlineDrawNode(TOutlineNode* node, TRect rect, TOwnerDrawState state);
    // A jump entry shows its topic in the main window.
    void NavigationOutlineNodeClick(TOutlineNode* node);

    // The window is never smaller than this.
    static constexpr int kMinSize = 100;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    // The caption band left of the close button moves the window.
    void WndProc(TMessage& m) override;
    // Escape closes the panel as its close button does, also while the tree has the focus.
    void KeyDown(uint16_t& key, TShiftState shift) override;
};

// The panel, made on first call (owned by the application) and kept.
T_NavigationForm& NavigationForm();
// Frees the panel, if it was made.
void FreeNavigationForm();

void RegisterNavigationFormClasses();

}  // namespace qva
