#include "app/program_start.h"

#include "app/access_data.h"
#include "app/data_classes.h"
#include "app/diagnostic_log.h"
#include "app/languages.h"
#include "app/presentation_settings.h"
#include "app/requirements_form.h"
#include "core/paths.h"
#include "framework/idle_manager.h"
#include "runtime/book_card.h"
#include "runtime/context.h"
#include "ui/std/standard_classes.h"

namespace qva {

void RegisterProgramClasses() {
    RegisterDataClasses();
    RegisterApplicationClasses();
    RegisterStandardClasses();
}

TApplicationConnection::TApplicationConnection(TApplication& app) : timerClock_(TTimerManager::Instance().Clock()) {
    TTimerManager::Instance().SetClock(&app.System().Clock());
    // Timers enabled before the application existed start now.
    TTimerManager::Instance().UpdateRunning();
    SetIdleActive(true);
}

TApplicationConnection::~TApplicationConnection() {
    SetIdleActive(false);
    TTimerManager::Instance().SetClock(timerClock_);
}

void PrepareStart(const TStartCommand& command) {
    const std::string programDir = ExtractFilePath(command.ProgramFile);
    LogEnvironment().ProgramFolder = programDir;
    LogInit(false);
    LoadAccessData(programDir);
    InitBasicSettings(*AccessData());
    TContext& context = GetContext();
    context.SetProgramFile(command.ProgramFile);
    context.SetServerPath(programDir);
    auto card = std::make_shared<TBookCard>();
    card->MediumId = context.GetServerPath();
    context.SetBookCard(std::move(card));
}

bool DisplayAdequate(int width, int height, int colorBits) { return colorBits > 7 && width >= 800 && height >= 600; }

void RefuseDisplay(TApplication& app) {
    app.SetTitle("QVA");
    GetRequirementsForm().MsgLabel->SetCaption(GetLocalizedMessage(lm_DisplayRefused));
    ShowRequirements();
    FreeRequirementsForm();
}

void ConfigurePresentation(TApplication& app, const TStartCommand& command) {
    InitDataDir(command.ProgramFile, command.Arguments.empty() ? nullptr : &command.Arguments.front());
    InitPresentationSettings(*AccessData());
    GetContext().SetServerPath(Settings().DataDir);
    app.SetTitle("QVA Presentation");
}

}  // namespace qva
