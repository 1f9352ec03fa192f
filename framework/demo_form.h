// The presentation's form base: a form with the palette skin every presentation window shares, the
// folder of the installed course data, and the handlers a form file binds to start the course
// demo from a button.
#pragma once

#include "framework/bmp_array.h"
#include "framework/sx_form.h"

#include <string>

namespace qva {

// What the presentation's forms ask of the application side that installs courses and starts
// their demos; the program installs it when it starts.
class TDemoStarterService {
public:
    virtual ~TDemoStarterService() = default;
    // Starts a course demo by the course dispatcher; shows its own errors.
    virtual void StartDemoSafe(const std::string& demo, const std::string& parameter) = 0;
    // Frees the demo starter the last start left, if any.
    virtual void FreeStarter() = 0;
};

// The installed service (null: none); answers the previous one.
TDemoStarterService* SetDemoStarterService(TDemoStarterService* service);

class TDemoForm : public TSXForm {
    QVA_CLASS(TDemoForm, TSXForm)
    QVA_FORM_CONSTRUCTORS(TDemoForm, TSXForm)
    // FormDestroy, the class's own handler, runs while the form is still whole.
    ~TDemoForm() override { DoDestroy(); }

    TBmpArray* PaletteBMP = nullptr;
    // The folder of the installed course data.
    std::string DemoRootDir;

    // A button's click starts the dictionary demo in its DVD mode.
    void DVDClick(TObject* sender);
    void FormDestroy(TObject* sender);
};

void RegisterDemoFormClasses();

}  // namespace qva
