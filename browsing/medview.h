// TMedview: the hypertext viewer. It opens a title (MediaViewTitle), shows one topic at a time
// (ShowTopic by context string, TopicIndex by place) with its non-scrolling region at the top in
// its own colours and the body below it, and opens pop-up topics in a small window over the topic.
//
// The viewer does not scroll: the program makes it as large as its topic (AdjustMediaView in
// view_proc.h) inside a scroll box that scrolls it. Its runtime operations (GetPointInfo, Realize,
// GetScrollSizes) answer for the topic at the viewer's current size; view_proc.h reaches them
// through the display handle lpMVSR as the program's calls expect.
//
// Hotspot clicks are reported after the click has been handled, through the viewer's own posted
// message: a handler may change the topic, which frees the hotspot that was clicked.
#pragma once

#include "browsing/mv_title.h"
#include "core/event.h"
#include "ui/controls.h"

#include <memory>
#include <optional>
#include <string>

namespace qva {

class TRichText;
class THotspot;
class TMVPopup;

// Sender; hotspot type; hotspot data; cancel (set true: the viewer does not follow a jump).
using THotspotClickedEvent = TEvent<TObject*, int, int, bool&>;
// Sender; the topic index being entered.
using TTopicChangingEvent = TEvent<TObject*, int>;

// What the runtime's point query fills: the hotspot's command text, cut at BufferCapacity bytes.
struct TMVPointInfo {
    int32_t Size = 40;
    int32_t BufferCapacity = 1024;
    std::string Text;
};

// Error codes of the runtime operations; their texts are in view_proc.cpp.
enum : uint16_t { kMVErrNone = 0, kMVErrNoTopic = 1, kMVErrNoRoom = 2 };

class TMedview : public TCustomControl {
    QVA_CLASS(TMedview, TCustomControl)
    explicit TMedview(TComponent* owner = nullptr);
    ~TMedview() override;

    // Opening a title shows nothing yet: the program shows its start topic. A title that cannot
    // be read fails with its reason and leaves the viewer without a title.
    const std::string& MediaViewTitle() const { return titleName_; }
    void SetMediaViewTitle(const std::string& fileName);
    // Shows a title built in memory (tests, tools); the viewer keeps it.
    void SetTitle(std::unique_ptr<TMVTitle> title, const std::string& name = {});
    TMVTitle* Title() const { return title_.get(); }

    // The display handle of the scrolling region while a title is open; 0 without one.
    int32_t lpMVSR();
    float NSRHeight() const { return nsrHeight_; }
    int TopicIndex() const { return topicIndex_; }
    // Shows the topic at that place; OnTopicChanging is raised before this returns.
    // "TMedview.SetTopicIndex: No topic %d" when the title has none there.
    void SetTopicIndex(int index);
    const std::string& TopicData() const;
    // Shows the topic with that context string; a pop-up topic opens over the shown one.
    // "TMedview.ShowTopic: Topic \"%s\" not found" when the title has none.
    void ShowTopic(const std::string& context);

    // clNone leaves the colour to the topic.
    TColor BackColorSR() const { return backColorSR_; }
    void SetBackColorSR(TColor c);
    TColor BackColorNSR() const { return backColorNSR_; }
    void SetBackColorNSR(TColor c);
    TColor NSRTextForeColor() const { return nsrTextForeColor_; }
    void SetNSRTextForeColor(TColor c);
    TColor BackColorPopup() const { return backColorPopup_; }
    void SetBackColorPopup(TColor c);

    THotspotClickedEvent OnHotspotClicked;
    TTopicChangingEvent OnTopicChanging;

    // ---- the runtime operations (view_proc.h calls them through the display handle)
    // A hotspot at the point of the scrolling region (points above it lie in the non-scrolling
    // region; an open pop-up comes first); error receives 0 or an error code.
    bool GetPointInfo(int x, int y, int flags, TMVPointInfo& info, uint16_t& error);
    // Lays the topic out at the current size; 0 with an error code when it cannot.
    int Realize(int flags, uint16_t& error);
    // How far the topic reaches beyond the current size, each way (0 where it fits).
    TPoint GetScrollSizes();
    // The viewer whose scrolling region has that display handle, while it has a title open.
    static TMedview* FromDisplayHandle(int32_t mv);

    // ---- for the program's own use and tests
    TRichText* NSRText() const { return nsr_; }
    TRichText* SRText() const { return sr_; }
    bool PopupShowing() const;
    int PopupTopicIndex() const { return popupTopic_; }
    TRichText* PopupText() const;
    void ClosePopup();
    // A hotspot of the shown topic or its pop-up was clicked (THotspot::Click), or activated
    // from the keyboard.
    void HotspotClicked(THotspot* hotspot, bool byKey = false);
    // While a click of a hotspot activated from the keyboard is reported: the hotspot's middle in
    // the viewer's client coordinates, where a click of it would have been; none for the mouse.
    std::optional<TPoint> KeyClickPoint() const { return keyClickPoint_; }
    // The first hotspot of the shown topic that can take the keyboard (pop-up first), or null.
    THotspot* FirstHotspot() const;

protected:
    void WndProc(TMessage& m) override;
    void Resize() override;
    void Paint() override;

private:
    const TMVTopic* Topic(int index) const;
    void LoadMarkup(TRichText& text, const std::string& markup);
    void ShowPopup(int index);
    void ApplyColors();
    void ApplyFonts();
    // Places the two regions for the current size.
    void LayOutRegions();
    void HandlePendingClicks();

    std::string titleName_;
    std::unique_ptr<TMVTitle> title_;
    TRichText* nsr_ = nullptr;
    TRichText* sr_ = nullptr;
    TMVPopup* popup_ = nullptr;
    int topicIndex_ = -1;
    int popupTopic_ = -1;
    float nsrHeight_ = 0;
    TColor backColorSR_ = clNone;
    TColor backColorNSR_ = clNone;
    TColor nsrTextForeColor_ = clNone;
    TColor backColorPopup_ = clNone;
    // Clicks waiting for the posted message: the hotspot's type, command and where it lay.
    struct TPendingClick {
        int Type = 0;
        int Data = 0;
        std::string Command;
        TRect Bounds;  // viewer coordinates
        bool InPopup = false;
        bool ByKey = false;
    };
    std::vector<TPendingClick> pending_;
    std::optional<TPoint> keyClickPoint_;
};

void RegisterMedviewClasses();

}  // namespace qva
