// What a topic's markup places in its text besides words: pictures and hotspots. Both are controls
// of the rich text ("<!TMVPicture Picture = 'x.bmp'!>", "<!THotspot Caption = 'Next'
// HotspotType = 1 Command = '_1_EN_Catalog'!>"), sized by the text's layout like a word: a
// caption sits on the line's baseline, a picture stands on it.
#pragma once

#include "ui/controls.h"
#include "ui/graphics/bitmap.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

class TMVTopic;

// A picture from a BMP file relative to the title (Picture), with an optional caption under it.
class TMVPicture : public TGraphicControl {
    QVA_CLASS(TMVPicture, TGraphicControl)
    explicit TMVPicture(TComponent* owner = nullptr);
    ~TMVPicture() override;

    const std::string& Picture() const { return picture_; }
    void SetPicture(const std::string& fileName);
    // Loads the picture from the title's folder. A picture that does not load shows as a framed
    // box with its file name, so one bad file never hides the rest of a topic.
    void LoadPicture(const std::string& titleFolder);
    const TBitmap* Bitmap() const { return bitmap_.get(); }
    // Why the picture did not load (empty when it did or when there is none).
    const std::string& PictureError() const { return pictureError_; }

protected:
    void WndProc(TMessage& m) override;
    void Paint() override;
    // The colour the caption is drawn in.
    virtual TColor CaptionColor() { return Font().Color(); }
    virtual TFontStyles CaptionStyle() { return Font().Style(); }
    TPoint MeasureContent();

private:
    std::string picture_;
    std::unique_ptr<TBitmap> bitmap_;
    std::string pictureError_;
};

// A spot of a topic the user clicks: type 1 jumps to the topic whose context string is Command,
// type 0 is an action the program performs from Command. Shown as its caption in link colours, or
// as its picture.
class THotspot : public TMVPicture {
    QVA_CLASS(THotspot, TMVPicture)
    explicit THotspot(TComponent* owner = nullptr);
    ~THotspot() override;

    int32_t HotspotType = 0;
    std::string Command;
    TColor LinkColor = 0xB04010;
    TColor HoverColor = 0x0050D0;
    bool Hovered() const { return hovered_; }

    void Click() override;
    // Enter or Space on the hotspot: the click, reported with the hotspot's middle as where it
    // happened, since the pointer may be anywhere.
    bool WantsKeyFocus() const override { return true; }
    void KeyActivate() override;

protected:
    // The key item shows as under the pointer, outlined.
    TColor CaptionColor() override { return hovered_ || KeyFocused() ? HoverColor : LinkColor; }
    void PaintKeyFocus(TCanvas& canvas) override;
    TFontStyles CaptionStyle() override { return Font().Style() | fsUnderline; }
    void CMMouseEnter(TMessage& m) override;
    void CMMouseLeave(TMessage& m) override;

private:
    void Report(bool byKey);
    bool hovered_ = false;
};

// What a topic's markup names: the targets of its jump hotspots and its picture files, in the
// order they appear, and the message of each "<!...!>" token that does not read as an object
// (the viewer would show that message in the text).
struct TTopicLinks {
    std::vector<std::string> Jumps;
    std::vector<std::string> Actions;
    std::vector<std::string> Pictures;
    std::vector<std::string> Errors;
};
TTopicLinks TopicLinks(const TMVTopic& topic);

void RegisterHotspotClasses();

}  // namespace qva
