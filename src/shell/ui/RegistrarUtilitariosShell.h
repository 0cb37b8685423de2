#pragma once

class TParamManager;

// Start-up of the notifications and of the user's e-mail check: the notifications' data module
// in the lookup registry (kept current by the refresher), the panel's class for the main window,
// the news setting, and the main window's after-show steps (the e-mail check, the news
// notification). Once, before login.
void RegistrarUtilitariosShell(TParamManager& Params);
