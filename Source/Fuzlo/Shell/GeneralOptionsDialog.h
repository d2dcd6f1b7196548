#pragma once
// The general options dialog (command 20010).

void DoGeneralOptionsDialog();
