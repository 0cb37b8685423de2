#pragma once

class TParamManager;

// The first-run assistant and the user invitations: their settings, their screens by class name
// (the main window runs the assistant, the catalogue opens "Convidar Novos Usuários") and the
// invitation e-mail's password page.
void RegistrarAssistente(TParamManager& Params);
