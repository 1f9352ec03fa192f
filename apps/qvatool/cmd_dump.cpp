// dump: reads a form or configuration file through the class registry, as the program would, and
// prints the object text of what was read. The file may be object text (one or more blocks), a
// binary component stream, a binary stream behind the 16-bit resource header, or either of them
// compressed. A class the registry does not know fails the read with its name. Rich texts, titles
// and outlines are followed by a listing of what they hold.
#include "apps/qvatool/command.h"
#include "apps/qvatool/dump_formats.h"
#include "browsing/mv_hotspot.h"
#include "browsing/mv_title.h"
#include "browsing/outline_object.h"
#include "core/codepage.h"
#include "core/drives.h"
#include "core/file_stream.h"
#include "core/form_file.h"
#include "core/format.h"
#include "core/reader.h"
#include "core/resource_header.h"
#include "core/paths.h"
#include "core/stream.h"
#include "core/strings.h"
#include "ui/graphics/font.h"
#include "framework/regions.h"
#include "media/rich_text.h"
#include "platform/exceptions.h"
#include "runtime/compressed_stream.h"
#include "runtime/object_io.h"
#include "runtime/type_utils.h"

#include <iostream>
#include <memory>
#include <string>

#include "core/forbidden.h"

namespace qvatool {
namespace {

// The items of every rich text among the objects, one a line: index, type and what the item says
// (a word's text, a control's class and name).
void ListRichTextItems(qva::TPersistent* object, std::ostream& out) {
    auto* component = dynamic_cast<qva::TComponent*>(object);
    if (!component) return;
    if (auto* text = dynamic_cast<qva::TRichText*>(component)) {
        out << "\nItems of " << text->GetNamePath() << ":\n";
        for (int i = 0; i < text->Count(); ++i) {
            qva::TParItem* item = text->Items(i);
            out << "  " << i << " " << qva::GetEnumName(qva::TypeInfoOf<qva::TParItemType>(), item->ItemType());
            if (qva::IsWordType(item->ItemType()))
                out << " '" << qva::CodePageToUtf8(item->ItemText(0), text->FontAt(i).CodePage()) << "'";
            else if (qva::TControl* c = item->FindControl())
                out << " " << c->ClassName() << (c->Name().empty() ? "" : " " + c->Name());
            out << "\n";
        }
    }
    for (int i = 0; i < component->ComponentCount(); ++i) ListRichTextItems(component->Components(i), out);
}

// The topics of a title, one a line (index, context string, title, pop-up), each followed by its
// hotspots and pictures.
void ListTitleTopics(qva::TPersistent* object, std::ostream& out) {
    auto* title = dynamic_cast<qva::TMVTitle*>(object);
    if (!title) return;
    const qva::TCodePage cp = qva::CharsetToCodePage(static_cast<qva::TFontCharset>(title->Charset));
    out << "\nTopics of " << (title->Name().empty() ? std::string("the title") : title->Name()) << ":\n";
    for (int i = 0; i < title->Count(); ++i) {
        const qva::TMVTopic& topic = *title->Topic(i);
        out << "  " << i << " " << topic.Context << " '" << qva::CodePageToUtf8(topic.Title, cp) << "'"
            << (topic.Popup ? " (pop-up)" : "") << "\n";
        const qva::TTopicLinks links = qva::TopicLinks(topic);
        for (const std::string& jump : links.Jumps) out << "    jump " << jump << "\n";
        for (const std::string& action : links.Actions) out << "    action " << qva::CodePageToUtf8(action, cp) << "\n";
        for (const std::string& picture : links.Pictures) out << "    picture " << picture << "\n";
        for (const std::string& error : links.Errors) out << "    unreadable " << error << "\n";
    }
}

// A node's line of an outline tree: class, text, then what the class adds (a jump's context
// string, an HTML node's id, state and data) and what differs from a plain entry.
void ListOutlineNode(qva::TOutlineNode* node, qva::TCodePage cp, std::ostream& out) {
    out << std::string(static_cast<size_t>(2 * node->Level()), ' ') << node->ClassName() << " '"
        << qva::CodePageToUtf8(node->Text(), cp) << "'";
    if (auto* jump = dynamic_cast<qva::TJumpNode*>(node)) out << " -> " << (jump->CtxStr.empty() ? "(no topic)" : jump->CtxStr);
    if (auto* html = dynamic_cast<qva::THTMLNode*>(node)) {
        out << " id " << html->GetId();
        if (html->Disabled) out << " disabled";
        if (!html->GetData().empty()) out << " data '" << qva::CodePageToUtf8(html->GetData(), cp) << "'";
        if (html->GetObj()) out << " object " << html->ObjClass();
    }
    if (auto* my = dynamic_cast<qva::TMyNode*>(node)) {
        const auto style = my->FontStyle();
        const std::pair<qva::TFontStyleMember, const char*> styles[] = {{qva::TFontStyleMember::Bold, "bold"},
                                                                        {qva::TFontStyleMember::Italic, "italic"},
                                                                        {qva::TFontStyleMember::Underline, "underline"},
                                                                        {qva::TFontStyleMember::StrikeOut, "strikeout"}};
        for (const auto& [member, name] : styles)
            if (style.Contains(member)) out << " " << name;
    }
    if (node->Tag() != 0) out << " tag " << node->Tag();
    if (node->Expanded()) out << " (expanded)";
    out << "\n";
}

// The node tree of every outline among the objects, indented by level, whichever encoding the
// nodes came in (child objects, "Nodes" or "BinNodes").
void ListOutlineTrees(qva::TPersistent* object, std::ostream& out) {
    auto* component = dynamic_cast<qva::TComponent*>(object);
    if (!component) return;
    if (auto* outline = dynamic_cast<qva::TObjectOutline*>(component)) {
        const qva::TCodePage cp = qva::CharsetToCodePage(outline->Font().Charset());
        out << "\nTree of " << (outline->Name().empty() ? std::string("the outline") : outline->GetNamePath()) << ":\n";
        if (!outline->RootNode()->HasChildren()) out << "  (no nodes)\n";
        outline->ForEachNode(nullptr, [&](qva::TOutlineNode* node) {
            ListOutlineNode(node, cp, out);
            return qva::fe_Continue;
        });
        return;  // the nodes are the outline's only children
    }
    for (int i = 0; i < component->ComponentCount(); ++i) ListOutlineTrees(component->Components(i), out);
}

void Dump(const std::string& hostPath, const std::string& as) {
    qva::RegisterRuntimeClasses();
    // Outline files go by the outline's own extension rules, so a refused one is refused here too.
    if (qva::SameText(qva::ExtractFileExt(hostPath).substr(0, 4), ".oty"))
        throw qva::Exception(qva::Format("TObjectOutline.LoadFromFile: Wrong File Type (\"%s\")", hostPath));
    auto file = std::make_unique<qva::TFileStream>(qva::Drives().HostToVirtual(hostPath),
                                                   qva::fmOpenRead | qva::fmShareDenyWrite);
    auto stream = qva::OpenVirtStream(std::move(file));
    qva::TMemoryStream content;
    content.CopyFrom(*stream, stream->GetSize() - stream->GetPosition());
    content.SetPosition(0);
    // Region files carry no signature; their header's description length gives them away.
    const std::string formatName = as.empty() && qva::LooksLikeRegionFile(content.View()) ? "regions" : as;
    if (!formatName.empty()) {
        auto format = DumpFormats().find(formatName);
        if (format == DumpFormats().end()) throw qva::Exception("unknown format \"" + formatName + "\"");
        std::cout << format->second(std::string(content.View()));
        return;
    }

    qva::TList objects;
    struct Owner {
        qva::TList& list;
        ~Owner() { qva::FreeListObjects(list); }
    } owner{objects};

    switch (qva::DetectFormFileFormat(content)) {
        case qva::TFormFileFormat::ResourceHeader: {
            qva::ReadResourceHeader(content);
            qva::TReader reader(content);
            objects.Add(reader.ReadRootObject(nullptr));
            break;
        }
        case qva::TFormFileFormat::Binary:
            while (content.GetPosition() < content.GetSize()) {
                qva::TReader reader(content);
                objects.Add(reader.ReadRootObject(nullptr));
            }
            break;
        case qva::TFormFileFormat::ObjectText:
            qva::StreamReadConfigEx(content, &objects);
            break;
    }
    qva::TStringStream text;
    qva::StreamWriteConfig(text, objects);
    std::cout << text.DataString();
    for (int i = 0; i < objects.Count(); ++i) {
        ListRichTextItems(static_cast<qva::TPersistent*>(objects[i]), std::cout);
        ListTitleTopics(static_cast<qva::TPersistent*>(objects[i]), std::cout);
        ListOutlineTrees(static_cast<qva::TPersistent*>(objects[i]), std::cout);
    }
}

const CommandRegistrar registrar([](CLI::App& tool) {
    auto* cmd = tool.add_subcommand("dump", "Read a form or configuration file through the class registry and print its object text");
    static std::string file;
    static std::string as;
    std::string names;
    for (const auto& [name, format] : DumpFormats()) names += (names.empty() ? "" : ", ") + name;
    cmd->add_option("--as", as, "read FILE as one of the other formats (" + names + ") instead of objects");
    cmd->add_option("FILE", file, "object text, binary component stream or resource")->required();
    cmd->callback([] {
        try {
            Dump(file, as);
        } catch (qva::Exception& e) {
            e.Message = file + ": " + e.Message;
            throw;
        }
    });
});

}  // namespace
}  // namespace qvatool
