// qva's command line; every option may also be set in the user's settings file (settings.ini in
// the XDG config folder), whose values the command line overrides.
#pragma once

#include "platform/audio.h"
#include "platform/system.h"

#include <CLI/CLI.hpp>

#include <string>

namespace qvaapp {

struct TOptions {
    qva::TSystemOptions System;
    qva::TAudioOptions Audio;
    std::string File;
    // The CD: a host folder, mounted as a drive; empty runs without one.
    std::string CD;
    std::string ScreenSize = "1024x768";
    std::string Scale = "fit";
    std::string Screenshot;
    std::string ShowForm;
    std::string Script;
    std::string RandomInput;  // SEED[:COUNT], see random_input.h
    int64_t After = 0;
    int64_t QuitAfter = -1;
};

// Declares the options on `app`; call Finish after parsing.
void AddOptions(CLI::App& app, TOptions& options);
// Turns the parsed texts into the system options; throws CLI::ValidationError on bad values.
void FinishOptions(TOptions& options);

}  // namespace qvaapp
