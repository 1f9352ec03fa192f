/*
 * Builds a small test program for the jump dispatcher on a mounted E: drive: it registers the form
 * classes, writes four form files under E:\DATA\, and creates an owner window whose dispatcher
 * expands addresses and runs posted jumps. TJumpForm reports hook notices and hook jumps into the
 * rig's log through a static pointer, and can abort binding through a static flag; the rig sets
 * both in its constructor and clears them in its destructor. WriteForm, Settle, Named and
 * FormNamed are the helpers tests use to add files, let timers fire, build addresses and find the
 * forms that were opened.
 */
#include "jump_rig.h"

#include "core/class_registry.h"
#include "core/object_text.h"
#include "core/resource_header.h"
#include "core/strings.h"
#include "runtime/book_card.h"
#include "runtime/context.h"

namespace qva::test {

QVA_DEFINE_CLASS(TJumpForm) {}
QVA_DEFINE_CLASS(TJumpLeafForm) {}
QVA_DEFINE_CLASS(TOwnerStandIn) {}

// The log entry is written before the base class handles the notice, so it comes before anything
// that handling logs.
void TJumpForm::HookNotify(uint8_t code, TObject* sender) {
    if (Log) {
        const auto* c = dynamic_cast<const TComponent*>(sender);
        Log->push_back(Name() + ":" + std::to_string(code) + (c ? ":" + c->Name() : std::string()));
    }
    TSXForm::HookNotify(code, sender);
}

void TJumpForm::WndProc(TMessage& m) {
    // The throw happens before the base WndProc sees the message, so the bind goes no further for
    // this form.
    if (m.Msg == WM_HOOKBIND && InterruptBind) throw EBindInterrupt("interrupted");
    if (m.Msg == WM_HOOKJUMP && Log)
        Log->push_back(Name() + ":hookjump:" + std::to_string(m.WParam) + ":" + std::to_string(m.LParam));
    TSXForm::WndProc(m);
}

// The dispatcher is built with this window as its owner. Its contents are named "MainHook", the
// same name as the hook window in DemoMain.dfm.
TOwnerStandIn::TOwnerStandIn(TComponent* owner) : TForm(owner), Dispatcher(new TAppDispecer(this)) {
    Dispatcher->SetOwnerWindow(this);
    Dispatcher->Contents()->Name = "MainHook";
    Dispatcher->OnExpandAddr = [](TAddress* a) {
        // The name is compared without regard to case. One hook item named "Root" is added,
        // pointing at Popup.dfm at the data root with the ShowModal style, and the address name is
        // then cleared.
        if (SameText(a->Name(), "Popup")) {
            TAddrItem* root = AddHook(*a->Hooks());
            root->AddrItem()->Name = "Root";
            auto* value = static_cast<TFormValue*>(root->AddrItem());
            value->FileName = "Popup.dfm";
            value->Styles.Include(ps_ShowModal);
            a->SetName("");
            return;
        }
        // The program's table, with the design names taken relative to the data root.
        ExpandNamedAddress(*a, [](const std::string& name) { return name.substr(1); });
    };
}

void TOwnerStandIn::WndProc(TMessage& m) {
    // A posted jump's failure goes to the application's exception handler, which the rig records.
    // The message is not passed on to TForm.
    if (m.Msg == WM_HOOKJUMP) {
        try {
            Dispatcher->RunPostedJump(m.LParam);
        } catch (...) {
            Application()->HandleException(this);
        }
        return;
    }
    TForm::WndProc(m);
}

JumpRig::JumpRig() {
    // Both the program's classes and the test classes must be registered so the class names in the
    // form files can be resolved.
    RegisterProgramClasses();
    RegisterClasses({TJumpForm::StaticClass(), TJumpLeafForm::StaticClass(), TOwnerStandIn::StaticClass()});
    // The statics point at this rig's log and start cleared, so nothing is left over from an
    // earlier rig.
    TJumpForm::Log = &log;
    TJumpForm::InterruptBind = false;
    SetPostNextJump(false);
    rig.app.OnException = [this](TObject*, const std::exception& e) { services.Exceptions.push_back(e.what()); };

    // With drive E mounted, the book card's medium and the server path both refer to it, so form
    // files resolve to E:\DATA\.
    GetContext().Reset();
    drives.MountDrive('E');
    auto card = std::make_shared<TBookCard>();
    card->MediumId = "E:\\";
    GetContext().SetBookCard(card);
    GetContext().SetServerPath("E:\\DATA\\");

    WriteForm("Main\\DemoMain.dfm",
              "inherited MainForm: TJumpForm\n"
              "  Caption = 'Main'\n"
              "  ClientWidth = 300\n"
              "  ClientHeight = 200\n"
              "  object MainHook: THookWindow\n"
              "    Left = 20\n"
              "    Top = 20\n"
              "    Width = 200\n"
              "    Height = 120\n"
              "  end\n"
              "end\n");
    WriteForm("Home\\HomeF.dfm",
              "inherited HomeForm: TJumpForm\n"
              "  Caption = 'Home'\n"
              "  object PresentBtn: TPaintedButton\n"
              "    Left = 10\n"
              "    Top = 10\n"
              "    Width = 40\n"
              "    Height = 20\n"
              "    Address.Name = 'Presentations'\n"
              "  end\n"
              "end\n");
    WriteForm("Present\\PresentF.dfm", "inherited PresentForm: TJumpForm\n  Caption = 'Presentations'\nend\n");
    WriteForm("Popup.dfm", "inherited PopupForm: TJumpForm\n  Caption = 'Popup'\nend\n");
    // The owner is created only after every form file is written. d is a second pointer to the
    // owner's dispatcher.
    owner = new TOwnerStandIn(&rig.app);
    d = owner->Dispatcher;
}

JumpRig::~JumpRig() {
    // The destructor clears the static pointer, so a TJumpForm that outlives the rig does not
    // write into this rig's destroyed log.
    TJumpForm::Log = nullptr;
    TJumpForm::InterruptBind = false;
    SetPostNextJump(false);
    GetContext().Reset();
}

void JumpRig::WriteFile(std::string name, const std::string& bytes) {
    // Backslashes are turned into slashes, so "Main\\DemoMain.dfm" is stored at
    // "E/DATA/Main/DemoMain.dfm" on the virtual drive.
    for (char& ch : name)
        if (ch == '\\') ch = '/';
    drives.root().WriteFile("E/DATA/" + name, bytes);
}

void JumpRig::WriteForm(const std::string& name, const std::string& objectText) {
    TStringStream text(objectText), file;
    // The object text is converted into a binary form resource before it is written.
    ObjectTextToResource(text, file);
    WriteFile(name, file.DataString());
}

void JumpRig::Settle() {
    // The virtual clock moves 3 units and then the message loop is pumped, so whatever comes due
    // in those units runs before Pump returns.
    rig.sys.VirtualClock().Advance(3);
    rig.Pump();
}

std::unique_ptr<TAddress> JumpRig::Named(const std::string& name) {
    auto a = std::make_unique<TAddress>();
    a->SetName(name);
    return a;
}

TSXForm* JumpRig::FormNamed(const std::string& name) const {
    // Only TSXForm screen forms are checked, and names are compared without case. Returns nullptr
    // when no form matches.
    for (int i = 0; i < rig.screen.FormCount(); ++i)
        if (auto* f = dynamic_cast<TSXForm*>(rig.screen.Forms(i)); f && SameText(f->Name(), name)) return f;
    return nullptr;
}

}  // namespace qva::test
