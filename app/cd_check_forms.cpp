// Form files: each is created as the program creates it (its classes must all be registered, its
// ancestors' layouts found), and every file a component of it names by a "...FileName" property
// must be on the CD.
#include "app/cd_check_context.h"
#include "app/languages.h"

#include "core/format.h"
#include "core/published.h"
#include "core/strings.h"
#include "framework/read_form_obj.h"
#include "ui/application.h"
#include "ui/forms.h"

#include <memory>

namespace qva {
namespace {

bool NamesAFile(const TPropInfo& prop) {
    constexpr std::string_view suffix = "FileName";
    return prop.Kind == TPropKind::String && prop.Name.size() >= suffix.size() &&
           SameText(std::string_view(prop.Name).substr(prop.Name.size() - suffix.size()), suffix);
}

// The first folder of a path relative to the data folder: the language a form file belongs to.
std::string LanguageOf(const std::string& relative) { return relative.substr(0, relative.find('\\')); }

class TFormFileCheck {
public:
    TFormFileCheck(TCdCheck& check, std::string file, std::string language)
        : check_(check), file_(std::move(file)), language_(std::move(language)) {}

    void Component(TComponent* component) {
        Properties(component, component->GetNamePath(), 0);
        for (int i = 0; i < component->ComponentCount(); ++i) Component(component->Components(i));
    }

private:
    // Sub-objects are streamed in place (FileSourcer.FileName); their depth is small, the limit
    // only guards against a class that would hand out itself.
    void Properties(TObject* object, const std::string& path, int depth) {
        if (!object || depth > 4) return;
        for (const TPropInfo* prop : GetPropList(object)) {
            if (NamesAFile(*prop)) {
                const std::string name = prop->GetStr(object);
                if (!name.empty() && check_.DataFile(name).empty() && check_.LanguageFile(language_, name).empty())
                    check_.Report(file_, Format("%s.%s names \"%s\", which is not on the CD", path, prop->Name, name));
            } else if (prop->Kind == TPropKind::Class && prop->GetObj) {
                TObject* sub = prop->GetObj(object);
                if (!dynamic_cast<TComponent*>(sub)) Properties(sub, path + "." + prop->Name, depth + 1);
            }
        }
    }

    TCdCheck& check_;
    std::string file_;
    std::string language_;
};

}  // namespace

void CheckForms(TCdCheck& check) {
    // The first jump shows the main window and the home page of the interface language.
    for (const std::string& language : check.Languages()) {
        if (SameText(language, "Default")) continue;
        for (int n : {df_MainForm, df_HomeForm}) {
            const std::string name(DataFilePath(n));
            if (check.LanguageFile(language, name).empty())
                check.Report(check.DataDir() + language, Format("no form \"%s\" here or in \"Default\"", name.substr(1)));
        }
    }
    for (const std::string& file : check.FilesBelow(check.DataDir(), "*.dfm")) {
        const std::string relative = file.substr(check.DataDir().size());
        check.Guard(file, [&] {
            std::unique_ptr<TForm> form(CreateFormFromFile(relative, Application()));
            if (!form) throw Exception("the form file makes no form");
            TFormFileCheck(check, file, LanguageOf(relative)).Component(form.get());
        });
    }
}

}  // namespace qva
