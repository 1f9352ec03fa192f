// The non-client frame manager: a thin skinned frame for a borderless form that must still move
// and size by its border. The manager reserves border widths and a caption height, divides the
// frame into named rectangles (the edges, the corners and the caption, each with sub-parts),
// answers the hit test with the caption and sizing codes (with enlarged resize corners) and lets
// the form paint the frame through OnPaint.
//
// A form takes the manager on with WM_NCMANAGER and then hands it its WM_NCCALCSIZE,
// WM_NCHITTEST and WM_NCPAINT through NCMessage.
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "ui/controls.h"

#include <vector>

namespace qva {

// What a frame rectangle is: the whole window, an edge, a corner or the caption.
constexpr int ncrWindow = 0;
constexpr int ncrEdge = 1;
constexpr int ncrCorner = 2;
constexpr int ncrCaption = 3;
// Edges by number: top, left, right, bottom; corners: top-left, bottom-left, top-right,
// bottom-right.
constexpr int ncEdgeTop = 0, ncEdgeLeft = 1, ncEdgeRight = 2, ncEdgeBottom = 3;
constexpr int ncCornerTopLeft = 0, ncCornerBottomLeft = 1, ncCornerTopRight = 2, ncCornerBottomRight = 3;

struct TNCRectItem {
    int Kind = ncrWindow;
    int Part = -1;     // edge or corner number; -1 for none
    int SubPart = -1;  // -1, 0 ... 3
    TRect Rect;        // window coordinates
    int HitCode = -1;  // -1: the item answers no hit test
};

// OnHitTest: the code to answer, preset to what the form's own handling would answer.
using TNCHitTestEvent = TEvent<TObject*, int&>;

class TNCManager : public TComponent {
    QVA_CLASS(TNCManager, TComponent)
    explicit TNCManager(TComponent* owner = nullptr);
    ~TNCManager() override;

    // The form whose frame this is: the one set, else the owner when that is a form (fails with
    // "TNCManager.GetWinControl: Owner is not Form" otherwise). Setting it detaches the manager
    // from the old form and attaches it to the new one.
    TWinControl* Control() const;
    void SetControl(TWinControl* control);

    int WLeft() const { return wLeft_; }
    void SetWLeft(int v) { SetWidth(wLeft_, v); }
    int WTop() const { return wTop_; }
    void SetWTop(int v) { SetWidth(wTop_, v); }
    int WRight() const { return wRight_; }
    void SetWRight(int v) { SetWidth(wRight_, v); }
    int WBottom() const { return wBottom_; }
    void SetWBottom(int v) { SetWidth(wBottom_, v); }
    // The caption's height, below the top border.
    int WCaption() const { return wCaption_; }
    void SetWCaption(int v) { SetWidth(wCaption_, v); }
    // How far the resize zone of each corner reaches along the edges.
    int WResize() const { return wResize_; }
    void SetWResize(int v) { SetWidth(wResize_, v); }

    // The rectangle model, rebuilt for the window's current size first when it changed.
    const std::vector<TNCRectItem>& Items();
    // Fails with "TNCManager.FindRectItem: Unknown Rect Ids" when the model has no such item.
    const TNCRectItem& FindRectItem(int kind, int part, int subPart);
    // What OnPaint handlers paint a frame part into (window coordinates).
    TRect GetPartRect(int kind, int part, int subPart) { return FindRectItem(kind, part, subPart).Rect; }
    // The whole window's canvas while OnPaint runs (its origin at the window's top-left corner,
    // clipped to the frame); null at any other time.
    TCanvas* Canvas() const { return canvas_; }

    // The form's frame messages: answers true when the manager handled the message, false when
    // the form's own handling should run.
    bool NCMessage(TMessage& m);

    TNotifyEvent OnPaint;
    TNCHitTestEvent OnHitTest;
    // The rectangle model was rebuilt.
    TNotifyEvent OnFinish;

protected:
    void Loaded() override;

private:
    TWinControl* ControlRef() const { return control_.Get(); }
    void SetWidth(int& field, int v);
    // Drops the model when the window's size changed; builds it when there is none.
    void UpdateModel();
    void BuildModel();
    void CalcSize(TMessage& m);
    void HitTest(TMessage& m);
    bool Paint(TMessage& m);

    TComponentRef<TWinControl> control_;
    int wLeft_ = 0, wTop_ = 0, wRight_ = 0, wBottom_ = 0, wCaption_ = 0, wResize_ = 0;
    // The window's rectangle at the last rebuild, at the origin.
    TRect windowRect_;
    std::vector<TNCRectItem> items_;
    bool haveModel_ = false;
    TCanvas* canvas_ = nullptr;
};

void RegisterNCManagerClasses();

}  // namespace qva
