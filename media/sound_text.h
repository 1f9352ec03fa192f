// Sound texts: rich texts whose sentences are headed by sound marks. A mark's Guid names a bookmark
// in the media script of a recorded narration, so a sentence sounds from its mark's bookmark to the
// next one. Marks show as small glyphs; the one being spoken is the active one, drawn differently,
// and at most one mark of a form is active at a time. A sound file is a sound text bound to one
// narration: it knows the names of its companions (the media file, the ".Msc" script and the
// ".Dfx" file that holds its text) and can write the last two.
#pragma once

#include "core/event.h"
#include "framework/sx_form.h"
#include "media/rich_format_items.h"
#include "media/rich_text.h"
#include "runtime/file_formats.h"

#include <functional>
#include <string>

namespace qva {

class TBmpArray;
class TSoundFile;
class TSoundMark;

// How a mark looks: left empty, the default glyph is drawn. A size of -1 is not given; a column of
// -1 draws nothing; Paint, when given, takes over the drawing.
struct TSoundMarkDrawInfo {
    int Width = -1;
    int Height = -1;
    TBmpArray* BmpArray = nullptr;
    int Column = 0;
    TColor TransparentColor = clNone;
    std::function<void(TSoundMark* mark, TCanvas& canvas, const TRect& rect)> Paint;
    std::function<void(TSoundMark* mark, bool active)> Activated;
};

using TSentenceClickEvent = TEvent<TSoundMark*, bool&>;
using TSoundMarkActivated = TEvent<TSoundMark*, bool>;
using TGetSoundMarkDrawInfoEvent = TEvent<TSoundMark*, TSoundMarkDrawInfo&>;

// The side of the default glyph of a sounded mark.
constexpr int kDefaultSoundmarkSize = 10;

class TSoundMark : public TAbstrSoundMark, public TActivatableMark {
    QVA_CLASS(TSoundMark, TAbstrSoundMark)
    explicit TSoundMark(TComponent* owner = nullptr);
    ~TSoundMark() override;

    // Kept and copied with the mark; nothing here reads them.
    int BegPos = 0;
    int EndPos = 0;
    int BegShift = 0;
    int EndShift = 0;

    TSoundFile* SoundFile() const { return soundFile_.Get(); }
    void SetSoundFile(TSoundFile* file) { soundFile_ = file; }
    TSoundMarkUssages Ussage() const override { return ussage_; }
    // Lays the text out again: the flags decide the glyph's size.
    void SetUssage(TSoundMarkUssages u);
    const std::string& Guid() const { return guid_; }
    void SetGuid(const std::string& guid) { guid_ = guid; }

    TSentenceClickEvent OnSentenceClick;
    TSoundMarkActivated OnActivated;
    TGetSoundMarkDrawInfoEvent OnGetSoundMarkDrawInfo;

    bool Active() const { return active_; }
    // Activating tells the form, which deactivates its other marks; the mark is repainted and
    // OnActivated (else the draw information's callback) hears of it.
    void SetActive(bool value) override;
    // Speaks the mark's sentence (activating the mark first); a mark without sound does nothing.
    void Click() override;
    void SentenceClick() override;
    void AdjustSize() override;
    void Assign(const TPersistent* source) override;
    // The draw information from the mark's handler, else its text's.
    TSoundMarkDrawInfo DrawInfo();

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TComponentRef<TSoundFile> soundFile_;
    TSoundMarkUssages ussage_{sf_Sounded};
    std::string guid_;
    bool active_ = false;
};

class TSoundText : public TRichText {
    QVA_CLASS(TSoundText, TRichText)
    explicit TSoundText(TComponent* owner = nullptr);

    int ParSoundmarkSize() const { return soundmarkSize_; }
    void SetParSoundmarkSize(int size);
    // Kept only.
    int GroupIndex = 0;
    int GroupOrder = 0;
    // For marks without a handler of their own.
    TGetSoundMarkDrawInfoEvent OnGetSoundMarkDrawInfo;

    // The first sounded mark after `mark` (from the start for none); "TSoundText.NextSoundMark:
    // Something Wrong" when `mark` is not in this text.
    TSoundMark* NextSoundMark(TSoundMark* mark);
    // The first mark with exactly that Guid.
    TSoundMark* FindSoundMark(const std::string& guid);
    TSoundMark* ActiveSoundMark();
    // The mark of item i, or null when the item holds none.
    TSoundMark* MarkAt(int i);

private:
    int soundmarkSize_ = kDefaultSoundmarkSize;
};

class TSoundFile : public TSoundText {
    QVA_CLASS(TSoundFile, TSoundText)
    explicit TSoundFile(TComponent* owner = nullptr);

    const std::string& FileName() const { return fileName_; }
    // Kept as its folder and its name cut before the first ".".
    void SetFileName(const std::string& name);
    // The companion of that format ("Wav", "Dfx", "Msc") beside the data-root-relative FileName;
    // empty without a FileName.
    std::string MediaFileName(TFileFormat format) const;
    // Reads always False; True writes the media script and the ".Dfx" text.
    bool SaveStatus() const { return false; }
    void SetSaveStatus(bool save);
    // Clears the text and reads a ".Dfx" object text into this object.
    void LoadDfx(const std::string& fileName);
    // The same from the file's text.
    void LoadDfxText(const std::string& text);

    // An invisible holder of marks and text: it takes no room whatever bounds it is given.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void PaintWindow(TCanvas& canvas) override {}

private:
    std::string fileName_;
};

// Registers the sound-text classes so that form and ".Dfx" files may name them (idempotent).
void RegisterSoundTextClasses();

}  // namespace qva
