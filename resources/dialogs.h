// The program's dialog templates, as data: 200 (the file chooser "Read File"), 2000 (change
// password), 2001 (password prompt), 2002 (wrong password) and 2003 (the configuration
// dialog). Positions and sizes are dialog units; texts are UTF-8 and stand as the dialogs
// show them, "&" marking the mnemonic letter.
#pragma once

#include "platform/dlg/dialog.h"

namespace qb {

constexpr int DlgReadFile = 200;
constexpr int DlgConfigure = 2003;

constexpr int DialogTemplateCount = 5;
extern const DialogTemplate DialogTemplates[DialogTemplateCount];

// Hands the table to the dialog service, so DialogBox finds the templates by id.
void InstallDialogTemplates();

}  // namespace qb
