// Message dialogs: ShowMessage, MessageDlg and the application's MessageBox are one dialog, built
// here: an optional icon, the text wrapped to at most half the screen's width, and a centred row
// of buttons. Enter presses the focused button (the default one at first), Escape the cancelling
// one, and a button's underlined letter presses it, with or without Alt.
#pragma once

#include "ui/application.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qva {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
QVA_DECLARE_ENUM_INFO(TMsgDlgType);
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbHelp };
QVA_DECLARE_ENUM_INFO(TMsgDlgBtn);
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// What the dialog shows. Buttons appear in the order given; DefaultButton and CancelButton are
// indexes into Buttons (-1: none; Escape then does nothing).
struct TMessageDialogParams {
    std::string Text;
    std::string Caption;
    TMsgDlgType Icon = mtCustom;
    std::vector<TMsgDlgBtn> Buttons;
    // Captions of the buttons in the same order; empty entries take the standard captions.
    std::vector<std::string> ButtonCaptions;
    int DefaultButton = 0;
    int CancelButton = -1;
    int HelpContext = 0;
};

// The dialog form, sized and laid out, hidden, owned by nobody: the caller runs it with
// Application()->ShowModal and frees it.
std::unique_ptr<TForm> CreateMessageDialog(const TMessageDialogParams& params);
// The standard dialog for a type and a set of buttons: the type's caption ("Warning", "Error",
// "Information", "Confirm"; the application's title for mtCustom), the buttons in the fixed
// order Yes No OK Cancel Abort Retry Ignore All Help, OK (else Yes, else Retry) as default and
// Cancel (else No, else OK) as the cancelling button.
std::unique_ptr<TForm> CreateMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

// Shows the dialog modally and answers the pressed button's modal result (mrCancel when the
// dialog was closed otherwise).
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx);
void ShowMessage(const std::string& text);

// The Help button of a dialog hands its help context here; without a handler it does nothing.
// Answers the handler it replaces.
using THelpHandler = std::function<void(int helpContext)>;
THelpHandler SetHelpHandler(THelpHandler handler);

// The standard caption of a button ("&Yes", "OK", ...).
const std::string& MsgDlgButtonCaption(TMsgDlgBtn button);

}  // namespace qva
