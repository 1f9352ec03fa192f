/*
 * Runs the navigation panel. When shown, it reloads its outline from a data file on the server
 * path, lays out the outline and close button below a tiled caption band, and paints its frame and
 * nodes in the panel's colours. A click on a jump node passes its context string to the
 * TTopicNavigator registered through SetMainTopicNavigator; with none registered, the click does
 * nothing. The navigator pointer and the panel reference live in function-local statics.
 * NavigationForm therefore makes the panel on demand, and makes it again after FreeNavigationForm
 * or after the application has freed it.
 */
#include "browsing/navigation_form.h"

#include "app/languages.h"
#include "core/class_registry.h"
#include "runtime/context.h"
#include "platform/virtual_keys.h"
#include "ui/application.h"
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(T_NavigationForm) {
    // Fields and handlers are listed under the names by which the class registry finds them.
    c.Field("NavigationOutline", &T_NavigationForm::NavigationOutline)
     .Field("SXScrollBar", &T_NavigationForm::SXScrollBar)
     .Field("CloseBtn", &T_NavigationForm::CloseBtn)
     .Field("CaptionBk", &T_NavigationForm::CaptionBk)
     .Field("NCFramer", &T_NavigationForm::NCFramer)
     .Field("NCFramerBA", &T_NavigationForm::NCFramerBA)
     .Field("NCManager", &T_NavigationForm::NCManager)
     .Field("NodesBA", &T_NavigationForm::NodesBA)
     .Method("FormShow", &T_NavigationForm::FormShow)
     .Method("FormResize", &T_NavigationForm::FormResize)
     .Method("FormPaint", &T_NavigationForm::FormPaint)
     .Method("CloseBtnClick", &T_NavigationForm::CloseBtnClick)
     .Method("NCManagerPaint", &T_NavigationForm::NCManagerPaint)
     .Method("NavigationOutlineGetDrawOutlineInfoEx", &T_NavigationForm::NavigationOutlineGetDrawOutlineInfoEx)
     .Method("NavigationOutlineDrawNode", &T_NavigationForm::NavigationOutlineDrawNode)
     .Method("NavigationOutlineNodeClick", &T_NavigationForm::NavigationOutlineNodeClick);
}

namespace {

constexpr const char* kCaption = "QVA presentation";
// The catalogue outline among the numbered data files.
constexpr int kOutlineDataFile = 13;
constexpr TColor kPanelColor = 0xF0CAA6;    // light blue
constexpr TColor kSelectedColor = 0x800000;  // navy
constexpr int kOutlineMargin = 5;

// A function-local static holding a pointer it does not own; SetMainTopicNavigator writes it and
// MainTopicNavigator reads it.
TTopicNavigator*& Navigator() {
    static TTopicNavigator* navigator = nullptr;
    return navigator;
}

// The application owns the panel; this only follows it, so a panel the application freed is made
// again on the next use.
TComponentRef<T_NavigationForm>& ThePanel() {
    static TComponentRef<T_NavigationForm> panel;
    return panel;
}

}  // namespace

void SetMainTopicNavigator(TTopicNavigator* navigator) { Navigator() = navigator; }
TTopicNavigator* MainTopicNavigator() { return Navigator(); }

void T_NavigationForm::FormShow(TObject* sender) {
    TDemoForm::FormShow(sender);
    SetCaption(kCaption);
    // Key preview lets KeyDown see Escape before the focused outline does.
    SetKeyPreview(true);
    if (!NavigationOutline) return;
    // Clearing first means a failed load never leaves the previous tree mixed with the new one.
    NavigationOutline->Clear();
    // A missing or damaged file reaches the exception display; what could be read stays shown.
    try {
        NavigationOutline->LoadFromFile(GetContext().GetServerPath() + GetDataFile(kOutlineDataFile, true));
    } catch (...) {
        FormResize(this);
        // The layout is done before rethrowing, so whatever part of the file was read is placed
        // correctly.
        throw;
    }
    FormResize(this);
    TOutlineNode* first = NavigationOutline->RootNode()->FirstChild();
    // Only a collapsed first entry triggers the two-level expansion; an empty tree is left as is.
    if (first && !first->Expanded()) NavigationOutline->ExpandToLevel(2);
}

void T_NavigationForm::FormResize(TObject*) {
    TRect r = ClientRect();
    if (CaptionBk && !CaptionBk->IsEmpty()) r.Top += CaptionBk->CellHeight();
    // With a 200x150 client area and a 20-pixel caption cell, r becomes (5,25,195,145), so the
    // outline gets bounds 5,25,190,120.
    r = {r.Left + kOutlineMargin, r.Top + kOutlineMargin, r.Right - kOutlineMargin, r.Bottom - kOutlineMargin};
    // std::max keeps width and height at zero instead of negative when the window is smaller than
    // the margins and caption.
    if (NavigationOutline) NavigationOutline->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    if (CloseBtn) CloseBtn->SetBounds(ClientWidth() - CloseBtn->Width(), 0, CloseBtn->Width(), CloseBtn->Height());
}

void T_NavigationForm::FormPaint(TObject*) {
    // paintCanvas_ is only set while painting; without it, or without a caption picture, nothing
    // is drawn.
    if (!paintCanvas_ || !CaptionBk || CaptionBk->IsEmpty()) return;
    TCanvas& canvas = *paintCanvas_;
    const int w = CaptionBk->CellWidth(), h = CaptionBk->CellHeight();
    // Saving and restoring the canvas state keeps the caption clip from limiting later painting.
    const int level = canvas.SaveState();
    // The last copy is cut to what is left of the band.
    canvas.IntersectClipRect({0, 0, ClientWidth(), h});
    // A client width of 250 with a 100-pixel cell draws copies at x=0, 100 and 200.
    for (int x = 0; x < ClientWidth(); x += w) CaptionBk->DrawCell(canvas, {x, 0}, 0, 0);
    canvas.RestoreState(level);
}

void T_NavigationForm::CloseBtnClick(TObject*) { Close(); }

void T_NavigationForm::KeyDown(uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE && shift == 0) {
        // Zeroing the key stops the base form from handling the same Escape.
        key = 0;
        CloseBtnClick(this);
        return;
    }
    TDemoForm::KeyDown(key, shift);
}

void T_NavigationForm::NCManagerPaint(TObject* sender) {
    auto* manager = dynamic_cast<TNCManager*>(sender);
    if (!manager || !manager->Canvas() || !NCFramer) return;
    // The frame covers the whole window rectangle with every frame part.
    NCFramer->PaintFrame(*manager->Canvas(), manager->GetPartRect(ncrWindow, -1, -1), AllFrameParts);
}

void T_NavigationForm::NavigationOutlineGetDrawOutlineInfoEx(TOutlineNode* node, TDrawOutlineInfo& info) {
    // Each node starts from the outline's defaults; only the selected node gets bold white text,
    // while colours and node pictures are set the same for all.
    info = NavigationOutline->InitDrawInfo();
    if (node == NavigationOutline->SelectedNode()) {
        info.FontStyle = fsBold;
        info.TextColor = clWhite;
    }
    info.Color = kPanelColor;
    info.SelectedColor = kSelectedColor;
    info.Bitmaps = NodesBA;
    NavigationOutline->LayoutDrawInfo(node, info);
}

void T_NavigationForm::NavigationOutlineDrawNode(TOutlineNode* node, TRect rect, TOwnerDrawState state) {
    NavigationOutline->OutlineDrawNode(node, rect, state);
}

void T_NavigationForm::NavigationOutlineNodeClick(TOutlineNode* node) {
    auto* jump = dynamic_cast<TJumpNode*>(node);
    // Only jump nodes navigate; any other node, or a missing main window, ignores the click.
    if (!jump) return;
    if (TTopicNavigator* main = MainTopicNavigator()) main->GoToTopic(jump->CtxStr);
}

void T_NavigationForm::SetBounds(int left, int top, int width, int height) {
    // Each side is clamped on its own, so a request of 80x300 gives 100x300.
    TDemoForm::SetBounds(left, top, std::max(width, kMinSize), std::max(height, kMinSize));
}

void T_NavigationForm::WndProc(TMessage& m) {
    TDemoForm::WndProc(m);
    // The base handler runs first so that its hit-test result is known; only client hits are
    // changed.
    if (m.Msg != WM_NCHITTEST || m.Result != HTCLIENT || !CloseBtn || !CaptionBk) return;
    const TPoint p = PointFromLParam(m.LParam);
    // The point is in screen coordinates, so it is compared with the form's Top and with the close
    // button's left edge in screen coordinates; a hit in the band left of the button reports
    // caption and drags the window.
    if (p.Y - Top() < CaptionBk->CellHeight() && p.X < CloseBtn->ClientToScreen({0, 0}).X) m.Result = HTCAPTION;
}

T_NavigationForm& NavigationForm() {
    // An empty reference, whether never set or cleared because the application freed the panel,
    // makes a new panel owned by the application.
    if (!ThePanel()) ThePanel() = new T_NavigationForm(Application());
    return *ThePanel();
}

void FreeNavigationForm() {
    delete ThePanel().Get();
    // Resetting after the delete makes the next NavigationForm call build a new panel.
    ThePanel().Reset();
}

void RegisterNavigationFormClasses() {
    // The outline classes the form holds are registered along with the form's own class.
    RegisterOutlineClasses();
    RegisterClass(T_NavigationForm::StaticClass());
}

}  // namespace qva
