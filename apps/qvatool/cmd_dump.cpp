// dump: reads a form or configuration file through the class registry, as the program would, and
// prints the object text of what was read. The file may be object text (one or more blocks), a
// binary component stream, a binary stream behind the 16-bit resource header, or either of them
// compressed. A class the registry does not know fails the read with its name.
#include "apps/qvatool/command.h"
#include "apps/qvatool/dump_formats.h"
#include "browsing/mv_hotspot.h"
#include "browsing/mv_title.h"
#include "core/codepage.h"
#include "core/drives.h"
#include "core/file_stream.h"
#include "core/form_file.h"
#include "core/reader.h"
#include "core/resource_header.h"
#include "core/stream.h"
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

void Dump(const std::string& hostPath, const std::string& as) {
    qva::RegisterRuntimeClasses();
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
