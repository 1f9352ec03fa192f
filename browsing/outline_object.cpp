/*
 * Keeps an outline grid whose nodes are objects of registered node classes, read and written
 * through the component streaming system as binary or object text, with the kind chosen by the
 * file name's extension. A file sourcer feeds loads back through SourcerLoad. Older "Nodes" and
 * "BinNodes" properties are read into the node tree. Painting goes from DrawCell to the OnDrawNode
 * handler, which may call OutlineDrawNode to paint from a TDrawOutlineInfo filled by the
 * draw-information events; mouse handlers use the same record to tell an icon click from a node
 * click. Mouse movement drives the shared hover_ and long-hint state (hintNode_, hint_,
 * hintTimer_), which NodeDetaching clears when a node leaves, while savedHintPause_ carries the
 * application's hint pause across enter, leave and destruction.
 */
#include "browsing/outline_object.h"

#include "core/class_registry.h"
#include "core/paths.h"
#include "core/filer.h"
#include "core/format.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "core/writer.h"
#include "runtime/object_io.h"
#include "ui/application.h"
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

// The names, in the enum's declared order, under which the OutlineStyles set is read and written.
QVA_DEFINE_ENUM_INFO(TOutlineStyleFlag, "os_MouseMoveSensitive", "os_ExpandOnClick", "os_LongNodeHint")

namespace {

// How long a long entry's hint stays up.
constexpr int kLongHintShowTime = 10000;
// Deeper "BinNodes" nesting than the outline may hold is a damaged file.
constexpr int kMaxBinDepth = kMaxOutlineLevel;

// Low byte first: the bytes 0x34, 0x12 give 0x1234. It is the child count of one BinNodes level,
// so at most 65535 nodes per level.
uint16_t ReadU16(TStream& s) {
    uint8_t b[2];
    s.ReadBuffer(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// The class a one-line node description names ("Name: TClass ..." or "TClass ..."), when it is a
// registered node class. Nothing else may be made from a line of text.
const TClass* DescribedNodeClass(const std::string& text) {
    // Takes an identifier, then, if a colon follows, the identifier after it: "Item1: TMyNode
    // Text='a'" gives "TMyNode", while "TMyNode Text='a'" gives "TMyNode" straight away.
    size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    const auto ident = [&] {
        const size_t from = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        return text.substr(from, i - from);
    };
    skipBlanks();
    std::string name = ident();
    skipBlanks();
    if (i < text.size() && text[i] == ':') {
        ++i;
        skipBlanks();
        name = ident();
    }
    // Text that starts with neither an identifier nor a colon, or has nothing after the colon,
    // names no class.
    if (name.empty()) return nullptr;
    const TClass* cls = GetClass(name);
    // Only classes derived from TOutlineNode that have a factory pass, so pasted text cannot build
    // any other registered class.
    if (!cls || !cls->InheritsFrom(TOutlineNode::StaticClass()) || !cls->Create) return nullptr;
    return cls;
}

}  // namespace

// ---- TMyHintWindow --------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMyHintWindow) {}

TMyHintWindow::TMyHintWindow(TComponent* owner) : THintWindow(owner) {}

TRect TMyHintWindow::CalcHintRect(int maxWidth, const std::string& hint) {
    TRect r = THintWindow::CalcHintRect(maxWidth, hint);
    // The hint is 4 pixels shorter than a plain one, but never less than 1 pixel tall: Top 0 and
    // Bottom 3 give Bottom 1.
    r.Bottom = std::max(r.Top + 1, r.Bottom - 4);
    return r;
}

TRect TMyHintWindow::TextRect() const {
    const TRect r = ClientRect();
    // Text starts 2 pixels in from the left edge.
    return {r.Left + 2, r.Top, r.Right, r.Bottom};
}

// ---- TObjectOutline -------------------------------------------------------------------------------

namespace {
// Turns an accessor of TCustomGrid into one of TObjectOutline, so the registration builder, typed
// on the outline, accepts the inherited grid accessors.
template <class M>
constexpr auto G(M TCustomGrid::*member) {
    return static_cast<M TObjectOutline::*>(member);
}
}  // namespace

// What streaming reads and writes for an outline. DefaultColWidth is readable but marked not
// stored, so it is never written; FileName goes through the file sourcer.
QVA_DEFINE_CLASS(TObjectOutline) {
    c.Int("DefaultRowHeight", G(&TCustomGrid::DefaultRowHeight), G(&TCustomGrid::SetDefaultRowHeight))
     .Int("ColCount", G(&TCustomGrid::ColCount), G(&TCustomGrid::SetColCount))
     .Int("RowCount", G(&TCustomGrid::RowCount), G(&TCustomGrid::SetRowCount))
     .Int("FixedRows", G(&TCustomGrid::FixedRows), G(&TCustomGrid::SetFixedRows))
     .Int("FixedCols", G(&TCustomGrid::FixedCols), G(&TCustomGrid::SetFixedCols))
     .Bool("DefaultDrawing", G(&TCustomGrid::DefaultDrawing), G(&TCustomGrid::SetDefaultDrawing))
     .Int("DefaultColWidth", G(&TCustomGrid::DefaultColWidth), G(&TCustomGrid::SetDefaultColWidth)).Stored(false)
     .Set("OutlineStyles", &TObjectOutline::OutlineStyles, &TObjectOutline::SetOutlineStyles).DefaultEmpty()
     .Set("Options", &TObjectOutline::OutlineOptions, &TObjectOutline::SetOutlineOptions)
         .Default(TOutlineOptions{ooDrawTreeRoot, ooDrawFocusRect})
     .Enum("OutlineStyle", &TObjectOutline::OutlineStyle, &TObjectOutline::SetOutlineStyle).Default(osTreePictureText)
     .Enum("BorderStyle", G(&TCustomGrid::BorderStyle), G(&TCustomGrid::SetBorderStyle)).Default(bsSingle)
     .Str("FileName", &TObjectOutline::FileName, &TObjectOutline::SetFileName)
     .Event("OnMouseLeave", &TObjectOutline::OnMouseLeave)
     .Event("OnMouseEnter", &TObjectOutline::OnMouseEnter)
     .Event("OnNodeClick", &TObjectOutline::OnNodeClick)
     .Event("OnDrawNode", &TObjectOutline::OnDrawNode)
     .Event("OnGetDrawOutlineInfo", &TObjectOutline::OnGetDrawOutlineInfo)
     .Event("OnGetDrawOutlineInfoEx", &TObjectOutline::OnGetDrawOutlineInfoEx)
     .Event("OnSelectedItemChange", &TNewCustomOutline::OnSelectedItemChange)
     .Event("OnExpand", &TNewCustomOutline::OnExpand)
     .Event("OnCollapse", &TNewCustomOutline::OnCollapse)
     .Object("FileSourcer", &TObjectOutline::FileSourcer)
     .Int("AutoIncrementCount", &TObjectOutline::AutoIncrementCount).Default(0);
}

TObjectOutline::TObjectOutline(TComponent* owner) : TNewCustomOutline(owner), sourcer_(std::make_unique<TFileSourcer>(this)) {
    // Every load the sourcer performs comes back through SourcerLoad.
    sourcer_->OnLoad = [this](TStream* stream, const std::string& fullName) { SourcerLoad(stream, fullName); };
    // Only an outline created with an owner gets these presentation settings; values read from a
    // stream later replace them.
    if (owner) {
        SetOutlineOptions({});
        SetOutlineStyle(osPlusMinusText);
        Font().SetSize(9);
        FontChanged();
        SetScrollBars(ssVertical);
        if (auto* parent = dynamic_cast<TWinControl*>(owner)) SetParent(parent);
    }
    // Stays -1 without an application, and then nothing is restored later.
    if (TApplication* app = Application()) savedHintPause_ = app->HintPause();
}

TObjectOutline::~TObjectOutline() {
    // The hint timer's callback captures this, so it is cancelled here, before the object is gone.
    Destroying();
    HideLongHint();
    // Restores the pause in case the pointer was inside when the outline went away.
    if (TApplication* app = Application(); app && savedHintPause_ >= 0) app->SetHintPause(savedHintPause_);
}

void TObjectOutline::SetOutlineStyles(TOutlineStyles s) {
    styles_ = s;
    // Turning hover tracking off ends the current hover through SetHover, which fires OnMouseLeave
    // and repaints the old row.
    if (!s.Contains(os_MouseMoveSensitive)) SetHover(nullptr);
}

// ---- nodes

TOutlineNode* TObjectOutline::NodeFromDescription(const std::string& text) {
    // The class is checked before parsing, so StringToObject only ever sees text that names a node
    // class.
    if (!DescribedNodeClass(text)) return nullptr;
    try {
        // "TMyNode Text = 'a'" becomes "object TMyNode Text = 'a' end".
        std::unique_ptr<TPersistent> obj(StringToObject("object " + text + " end"));
        auto* node = dynamic_cast<TOutlineNode*>(obj.get());
        if (!node) return nullptr;
        // Ownership passes to the caller only after the cast succeeds; otherwise obj deletes what
        // was made.
        obj.release();
        return node;
    } catch (const Exception&) {
        // A description that fails to parse gives null, so CreateNode falls back to a plain text
        // node.
        return nullptr;
    }
}

TOutlineNode* TObjectOutline::CreateNode(const std::string& text) {
    if (TOutlineNode* node = NodeFromDescription(text)) {
        // Each node made from a description takes the next value of the outline's own tag.
        SetTag(Tag() + 1);
        node->SetTag(Tag());
        return node;
    }
    // Any other text becomes a TMyNode that shows it.
    auto* node = new TMyNode(nullptr);
    node->SetText(text);
    return node;
}

void TObjectOutline::GetChildren(const TGetChildProc& proc, TComponent*) {
    // Streaming writes the top-level nodes as the outline's child objects; the root node itself is
    // not passed.
    for (int i = 0; i < RootNode()->ChildCount(); ++i) proc(RootNode()->Child(i));
}

void TObjectOutline::NodeDetaching(TOutlineNode* node) {
    TNewCustomOutline::NodeDetaching(node);
    // Walks up from the hover node, so detaching any ancestor also drops the hover; no
    // OnMouseLeave fires for it.
    for (TOutlineNode* h = hover_; h; h = h->Parent())
        if (h == node) {
            hover_ = nullptr;
            break;
        }
    // The same for the node that shows the long hint, whose window and timer are also ended.
    for (TOutlineNode* h = hintNode_; h; h = h->Parent())
        if (h == node) {
            HideLongHint();
            break;
        }
}

void TObjectOutline::ForEachNode(TOutlineNode* start, const std::function<TForEachResult(TOutlineNode*)>& callback) {
    // An explicit stack: outline files may nest deeply.
    std::vector<TOutlineNode*> stack;
    // A non-root start is visited itself, before its subtree; null or the root starts with the
    // top-level nodes.
    if (start && !start->IsRoot()) {
        stack.push_back(start);
    } else {
        // Pushed last to first, so the first child is popped first and the order stays pre-order.
        for (int i = RootNode()->ChildCount() - 1; i >= 0; --i) stack.push_back(RootNode()->Child(i));
    }
    while (!stack.empty()) {
        TOutlineNode* n = stack.back();
        stack.pop_back();
        const TForEachResult r = callback(n);
        // fe_Stop ends the whole walk, not just the current branch.
        if (r == fe_Stop) return;
        if (r == fe_SkipChildren) continue;
        for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->Child(i));
    }
}

void TObjectOutline::ExpandToLevel(int level) {
    // The scope guard ends the update even if a callback throws, so the outline repaints once.
    BeginUpdate();
    TScopeExit end([this] { EndUpdate(); });
    FullExpand();
    // With level 2: nodes of level 1 go on, nodes of level 2 collapse and their subtrees are not
    // visited, so they keep the expansion FullExpand gave them.
    ForEachNode(nullptr, [level](TOutlineNode* n) {
        if (n->Level() < level) return fe_Continue;
        if (n->Level() == level) n->Collapse();
        return fe_SkipChildren;
    });
}

void TObjectOutline::AssignIds(bool reset) {
    if (reset) {
        // Only TMyNode instances carry ids; other nodes are passed over in every walk.
        ForEachNode(nullptr, [](TOutlineNode* n) {
            if (auto* m = dynamic_cast<TMyNode*>(n)) m->SetId(0);
            return fe_Continue;
        });
        return;
    }
    ForEachNode(nullptr, [this](TOutlineNode* n) {
        // The counter first rises to the largest existing id, so new ids never repeat one in use:
        // ids 3, 0 and 7 with the counter at 0 raise it to 7.
        if (auto* m = dynamic_cast<TMyNode*>(n)) AutoIncrementCount = std::max(AutoIncrementCount, m->GetId());
        return fe_Continue;
    });
    ForEachNode(nullptr, [this](TOutlineNode* n) {
        auto* m = dynamic_cast<TMyNode*>(n);
        // Continuing that example, the node with id 0 gets 8.
        if (m && m->GetId() == 0 && m->GetId() != -1) m->SetId(++AutoIncrementCount);
        return fe_Continue;
    });
}

// ---- files

TOutlineFileType TObjectOutline::GetFileType(const std::string& fileName) {
    if (fileName.empty()) throw Exception("TObjectOutline.GetFileType: aFileName=");
    // Only the first four characters of the extension count, compared without case: "a.OTXold"
    // gives ".OTX" and so object text.
    const std::string ext = ExtractFileExt(fileName).substr(0, 4);
    if (SameText(ext, ".dfm")) return oft_Binary;
    if (SameText(ext, ".otx")) return oft_ObjectText;
    if (SameText(ext, ".oty")) return oft_Refused;
    throw Exception("TObjectOutline.GetFileType: Unknown File Type - " + fileName);
}

void TObjectOutline::LoadFromStream(TStream& stream, TOutlineFileType type, const std::string& fileName) {
    if (type == oft_Refused) throw Exception(Format("TObjectOutline.LoadFromFile: Wrong File Type (\"%s\")", fileName));
    // Reads from the current position to the end; a position past the end gives an empty string
    // instead of a negative size.
    std::string content(static_cast<size_t>(std::max<int64_t>(0, stream.GetSize() - stream.GetPosition())), '\0');
    if (!content.empty()) stream.ReadBuffer(content.data(), static_cast<int64_t>(content.size()));
    const std::string name = Name();
    // Reading may rename the component to the name stored in the file; the guard puts the previous
    // name back, also on failure.
    TScopeExit restoreName([&] {
        if (!SameText(Name(), name)) SetName(name);
    });
    try {
        if (type == oft_Binary) {
            // Binary content is read without an update bracket.
            BinaryToComponent(content, this);
            return;
        }
        // One object of object text; anything after it but blanks is a damaged file.
        std::string binary;
        // The returned offset is where the first object's text ends, so anything non-blank after
        // it is refused.
        const size_t end = ObjectTextToBinary(content, 0, binary);
        if (!OnlyWhiteSpaceFrom(content, end)) throw EParserError("TObjectOutline.LoadFromFile: more than one object", end);
        BeginUpdate();
        TScopeExit endUpdate([this] { EndUpdate(); });
        BinaryToComponent(binary, this);
    } catch (...) {
        // What was read before the fault shows, in rows that match it.
        AfterRead();
        throw;
    }
}

void TObjectOutline::LoadFromFile(const std::string& fileName) {
    // The whole file is read into memory and nodes are added to what the outline already holds.
    const TOutlineFileType type = GetFileType(fileName);
    if (type == oft_Refused) throw Exception(Format("TObjectOutline.LoadFromFile: Wrong File Type (\"%s\")", fileName));
    TStringStream stream(FileToString(fileName));
    LoadFromStream(stream, type, fileName);
}

void TObjectOutline::SaveToFile(const std::string& fileName) {
    const TOutlineFileType type = GetFileType(fileName);
    if (type == oft_Refused) throw Exception(Format("TObjectOutline.SaveToFile: Wrong File Type (\"%s\")", fileName));
    // The sourcer is cleared and ids are assigned before serializing, so the ids are in what gets
    // written.
    sourcer_->ClearBeforeSave();
    AssignIds();
    const std::string binary = ObjectToBinaryString(this);
    if (type == oft_Binary) {
        StringToFile(binary, fileName);
        return;
    }
    std::string text;
    // Object text is made from the same binary, so both kinds carry the same content.
    ObjectBinaryToText(binary, 0, text);
    StringToFile(text, fileName);
}

void TObjectOutline::SourcerLoad(TStream* stream, const std::string& fullName) {
    // Loading calls Loaded, which would otherwise ask the sourcer to load again; the flag breaks
    // that loop.
    if (sourcerLoading_) return;
    sourcerLoading_ = true;
    TScopeExit done([this] { sourcerLoading_ = false; });
    Clear();
    // A null stream leaves the outline cleared and empty.
    if (!stream) return;
    LoadFromStream(*stream, GetFileType(fullName), fullName);
    // Only reached on success; on failure LoadFromStream has already called AfterRead before
    // rethrowing.
    AfterRead();
}

void TObjectOutline::Loaded() {
    TNewCustomOutline::Loaded();
    // Skipped while the sourcer's own load is running, for the same loop SourcerLoad guards
    // against.
    if (!sourcerLoading_) sourcer_->Loaded();
}

void TObjectOutline::ValidateInsert(TComponent* component) {
    TNewCustomOutline::ValidateInsert(component);
    // While streaming is in progress, any component insertion is refused once the base check has
    // run.
    if (HasState(csReading)) throw EReadError("TObjectOutline: an outline file holds outline nodes only");
}

void TObjectOutline::DefineProperties(TFiler& filer) {
    TNewCustomOutline::DefineProperties(filer);
    // Node lists of older outline files; this program reads them and writes its nodes as child
    // objects instead.
    filer.DefineProperty(
        "Nodes", [this](TReader& r) { ReadNodes(r, RootNode()); }, nullptr, false);
    // Both properties are read-only, so saving never writes them; BinNodes starts at depth 0 under
    // the root.
    filer.DefineBinaryProperty(
        "BinNodes", [this](TStream& s) { ReadBinNodes(s, RootNode(), 0); }, nullptr, false);
}

void TObjectOutline::ReadNodes(TReader& reader, TOutlineNode* parent) {
    // A list of entries, each a class name, the node's record, then a nested list of its own
    // children.
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        const std::string className = reader.ReadString();
        const TClass* cls = FindClass(className);
        if (!cls->InheritsFrom(TMyNode::StaticClass()) || !cls->Create)
            throw Exception(Format("TObjectOutline.ReadNodes: %s is not a node class", className));
        auto* node = static_cast<TMyNode*>(cls->Create(nullptr));
        try {
            // The node is attached before its record is read, so it has a parent while reading.
            parent->AttachChild(node, parent->ChildCount());
            node->Read(reader);
        } catch (...) {
            // A node whose record could not be read is not kept half-made.
            delete node;
            throw;
        }
        // The node's children follow its record and are attached under it.
        ReadNodes(reader, node);
    }
    reader.ReadListEnd();
}

void TObjectOutline::ReadBinNodes(TStream& stream, TOutlineNode* parent, int depth) {
    // Top-level nodes are at depth 0, so levels 0 to kMaxBinDepth are accepted.
    if (depth > kMaxBinDepth) throw EOutlineError("Maximum outline depth exceeded");
    // Each level is a 16-bit count, then per node its class name, its BinRead data and its
    // children's level.
    const int count = ReadU16(stream);
    for (int i = 0; i < count; ++i) {
        const std::string className = ReadLongString(stream);
        const TClass* cls = FindClass(className);
        if (!cls->InheritsFrom(TMyNode::StaticClass()) || !cls->Create)
            throw Exception(Format("TObjectOutline.ReadBinNodes: %s is not a node class", className));
        auto* node = static_cast<TMyNode*>(cls->Create(nullptr));
        try {
            parent->AttachChild(node, parent->ChildCount());
            node->BinRead(stream);
        } catch (...) {
            delete node;
            throw;
        }
        ReadBinNodes(stream, node, depth + 1);
    }
}

// ---- drawing

TDrawOutlineInfo TObjectOutline::InitDrawInfo() const {
    TDrawOutlineInfo info;
    // White backgrounds; clNone leaves the text color to be chosen at draw time.
    info.Color = clWhite;
    info.SelectedColor = clWhite;
    info.TextColor = clNone;
    return info;
}

void TObjectOutline::LayoutDrawInfo(TOutlineNode* node, TDrawOutlineInfo& info) {
    // Without bitmaps the cell is 0 wide and text starts at 5. With a 16-pixel cell and a level-3
    // node: IconLeft 32, IconRight 48, TextLeft 53.
    const int cell = info.Bitmaps ? info.Bitmaps->CellWidth() : 0;
    info.IconLeft = cell * (node->Level() - 1);
    info.IconRight = info.IconLeft + cell;
    info.TextLeft = info.IconRight + 5;
    TCanvas measure;
    measure.Font = Font();
    // Measures with info.FontStyle, so a handler sets the style before calling this.
    measure.Font.SetStyle(info.FontStyle);
    info.TextRight = info.TextLeft + measure.TextWidth(node->Text());
}

bool TObjectOutline::GetDrawInfo(TOutlineNode* node, TDrawOutlineInfo& info) {
    // The record is reset first, so nothing from an earlier node carries over.
    info = InitDrawInfo();
    // OnGetDrawOutlineInfoEx wins when both events are assigned.
    if (OnGetDrawOutlineInfoEx) {
        OnGetDrawOutlineInfoEx(node, info);
        return true;
    }
    if (OnGetDrawOutlineInfo) {
        OnGetDrawOutlineInfo(node, info);
        info.TextColor = clNone;
        return true;
    }
    return false;
}

void TObjectOutline::OutlineDrawNode(TOutlineNode* node, const TRect& rect, TOwnerDrawState state) {
    TDrawOutlineInfo info;
    // Painting without draw information is refused with an exception rather than a blank row.
    if (!GetDrawInfo(node, info)) throw Exception("TObjectOutline.OutlineDrawNode: Missing OnGetDrawOutlineInfo event");
    TCanvas& canvas = Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = info.Color;
    canvas.FillRect(rect);
    if (info.Bitmaps && !info.Bitmaps->IsEmpty()) {
        // Leaf 2, expanded 1, collapsed 0, plus the offset: a collapsed parent with offset 3 uses
        // column 3. A column or row outside the bitmap array draws nothing.
        const int column = (!node->HasChildren() ? 2 : node->Expanded() ? 1 : 0) + info.BitmapColumnOffset;
        if (column >= 0 && column < info.Bitmaps->Collumns() && info.BitmapRow >= 0 && info.BitmapRow < info.Bitmaps->Rows())
            info.Bitmaps->DrawCell(canvas, {rect.Left + info.IconLeft, rect.Top}, info.BitmapRow, column);
    }
    const bool current = state.Contains(odSelected);
    // After the fill, the brush takes the selected color, so only the text background changes on
    // the current row.
    canvas.Brush.Color = current ? info.SelectedColor : info.Color;
    canvas.Font = Font();
    canvas.Font.SetStyle(info.FontStyle);
    // An explicit text color wins; otherwise white on the current row and black elsewhere.
    canvas.Font.SetColor(info.TextColor != clNone ? info.TextColor : current ? clWhite : clBlack);
    canvas.TextOut(rect.Left + info.TextLeft, rect.Top, node->Text());
}

void TObjectOutline::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // Without an OnDrawNode handler, the base outline paints.
    if (!OnDrawNode) {
        TNewCustomOutline::DrawCell(col, row, rect, state);
        return;
    }
    // Rows below the last node are filled with the control's color.
    TOutlineNode* node = HasNodes() ? VisibleNode(row) : nullptr;
    if (!node) {
        Canvas().Brush.Style = bsSolid;
        Canvas().Brush.Color = Color();
        Canvas().FillRect(rect);
        return;
    }
    TOwnerDrawState s;
    // The current row is odSelected, the hover row odGrayed, and every row gets odFocused while
    // the control has focus.
    if (row == Row()) s.Include(odSelected);
    if (node == hover_) s.Include(odGrayed);
    if (Focused()) s.Include(odFocused);
    OnDrawNode(node, rect, s);
}

// ---- keys and mouse

void TObjectOutline::EnterPressed(TOutlineNode* node) {
    // Parents get the base behaviour; leaves fire OnNodeClick.
    if (node->HasChildren()) {
        TNewCustomOutline::EnterPressed(node);
        return;
    }
    OnNodeClick(node);
}

TOutlineNode* TObjectOutline::NodeAt(int x, int y) const {
    if (!HasNodes()) return nullptr;
    const TGridCoord cell = MouseCoord(x, y);
    // MouseCoord gives a negative row off the rows.
    if (cell.Y < 0) return nullptr;
    return VisibleNode(cell.Y);
}

void TObjectOutline::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Kept for DblClick, which gets no coordinates.
    lastDown_ = {x, y};
    HideLongHint();
    TNewCustomOutline::MouseDown(button, shift, x, y);
    // After the base has moved Row, the selection follows the node on that row.
    if (HasNodes())
        if (TOutlineNode* node = VisibleNode(Row()); node && node != SelectedNode()) SelectNode(node);
}

void TObjectOutline::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TNewCustomOutline::MouseUp(button, shift, x, y);
    // Only plain left clicks select, toggle or fire OnNodeClick.
    if (button != TMouseButton::Left || (shift & (ssShift | ssCtrl | ssAlt))) return;
    TOutlineNode* node = NodeAt(x, y);
    if (!node) return;
    SelectNode(node);
    if (node->HasChildren()) {
        TDrawOutlineInfo info;
        // A click inside the icon span toggles the node instead of firing OnNodeClick; without a
        // draw-information event it always counts as a click.
        if (GetDrawInfo(node, info) && x >= info.IconLeft && x < info.IconRight) {
            node->SetExpanded(!node->Expanded());
            return;
        }
    }
    OnNodeClick(node);
}

void TObjectOutline::DblClick() {
    TOutlineNode* node = NodeAt(lastDown_.X, lastDown_.Y);
    if (!node || !node->HasChildren()) return;
    TDrawOutlineInfo info;
    // On the icon the preceding MouseUp has already toggled, so a double click there does nothing
    // more.
    if (GetDrawInfo(node, info) && lastDown_.X >= info.IconLeft && lastDown_.X < info.IconRight) return;
    TNewCustomOutline::DblClick();
    node->SetExpanded(!node->Expanded());
}

void TObjectOutline::MouseMove(TShiftState shift, int x, int y) {
    TNewCustomOutline::MouseMove(shift, x, y);
    // Hover and hints do not change while any button is held.
    if (shift & (ssLeft | ssRight | ssMiddle)) return;
    TOutlineNode* node = NodeAt(x, y);
    if (styles_.Contains(os_MouseMoveSensitive)) SetHover(node);
    if (styles_.Contains(os_LongNodeHint)) UpdateLongHint(node);
}

void TObjectOutline::SetHover(TOutlineNode* node) {
    // Leave comes before enter, and both rows are repainted so the owner can draw the hover state.
    if (node == hover_) return;
    TOutlineNode* old = hover_;
    hover_ = node;
    if (old) {
        OnMouseLeave(old);
        InvalidateRow(RowOfNode(old));
    }
    if (node) {
        OnMouseEnter(node);
        InvalidateRow(RowOfNode(node));
    }
}

void TObjectOutline::CMMouseEnter(TMessage& m) {
    TNewCustomOutline::CMMouseEnter(m);
    if (!styles_.Contains(os_LongNodeHint)) return;
    // Long entries show their hint at once while the pointer is inside.
    if (TApplication* app = Application()) {
        // Keeps the current pause so CMMouseLeave can restore it.
        savedHintPause_ = app->HintPause();
        app->SetHintPause(0);
    }
}

void TObjectOutline::CMMouseLeave(TMessage& m) {
    TNewCustomOutline::CMMouseLeave(m);
    // Clears the hover with a repaint but without firing OnMouseLeave.
    if (hover_) {
        InvalidateRow(RowOfNode(hover_));
        hover_ = nullptr;
    }
    HideLongHint();
    if (styles_.Contains(os_LongNodeHint))
        if (TApplication* app = Application(); app && savedHintPause_ >= 0) app->SetHintPause(savedHintPause_);
}

void TObjectOutline::HideLongHint() {
    // Cancelling the timer keeps its callback from running later; the window is released but kept
    // for reuse.
    if (hintTimer_)
        if (TApplication* app = Application()) app->System().Clock().CancelTimer(hintTimer_);
    hintTimer_ = 0;
    if (hint_) hint_->ReleaseHint();
    hintNode_ = nullptr;
}

void TObjectOutline::UpdateLongHint(TOutlineNode* node) {
    // The same node keeps its hint; after the timer ends it stays hidden until the pointer reaches
    // another node.
    if (node == hintNode_) return;
    HideLongHint();
    TApplication* app = Application();
    TDrawOutlineInfo info;
    if (!node || !app || !Screen() || !GetDrawInfo(node, info)) return;
    // Only text that reaches the client width or beyond gets a hint.
    if (info.TextRight < ClientWidth()) return;
    hintNode_ = node;
    const bool selected = node == SelectedNode();
    if (!hint_) hint_ = std::make_unique<TMyHintWindow>(nullptr);
    hint_->SetColor(selected ? info.SelectedColor : info.Color);
    hint_->Font() = Font();
    hint_->Font().SetStyle(info.FontStyle);
    hint_->Font().SetColor(selected ? clWhite : clBlack);
    TRect row = CellRect(0, RowOfNode(node));
    // Places the hint 3 pixels left of and 1 pixel above the row's text, so its text lies over the
    // row's.
    row = row.Offset(info.TextLeft - 3, -1);
    const TPoint origin = ClientToScreen({row.Left, row.Top});
    // The hint may reach the screen's right edge, and is never given less than 1 pixel of width.
    TRect r = hint_->CalcHintRect(std::max(1, Screen()->Width() - origin.X), node->Text());
    hint_->ActivateHint(r.Offset(origin.X, origin.Y), node->Text());
    // The hint closes after kLongHintShowTime milliseconds; hintNode_ stays set, so it does not
    // come back for the same node.
    hintTimer_ = app->System().Clock().StartOneShot(kLongHintShowTime, [this] {
        hintTimer_ = 0;
        if (hint_) hint_->ReleaseHint();
    });
}

void RegisterOutlineClasses() {
    // The node classes are registered with the outline, so streaming finds them by name.
    RegisterOutlineNodeClasses();
    RegisterClasses({TObjectOutline::StaticClass()});
}

}  // namespace qva
