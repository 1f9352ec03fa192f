// What the fuzz targets that show what they read share: the program on a small headless screen,
// set up as qva sets itself up, and the switch that tells why an input was refused.
#pragma once

#include "app/program_start.h"
#include "platform/exceptions.h"
#include "platform/headless.h"
#include "ui/application.h"
#include "ui/forms.h"

#include <cstdlib>
#include <iostream>

namespace qva::fuzz {

struct THeadlessProgram {
    THeadlessSystem System{320, 240};
    TVirtualScreen VirtualScreen{System.Display()};
    TScreen Screen{VirtualScreen};
    TApplication App{System, Screen};
    TApplicationConnection Connection{App};

    // Shows the form and paints every window, so the input reaches the painting code too.
    void ShowAndPaint(TForm& form) {
        form.Show();
        App.ProcessMessages();
        Screen.UpdateAll();
    }
};

// QVA_FUZZ_VERBOSE=1 tells why an input was refused (to check that seeds read through).
inline void ReportRefusal(const Exception& e) {
    if (std::getenv("QVA_FUZZ_VERBOSE")) std::cerr << e.ClassName() << ": " << e.Message << "\n";
}

}  // namespace qva::fuzz
