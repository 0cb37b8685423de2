#pragma once

#include <QString>

class QWidget;

// The plain message boxes of the shared routines, for code that has no message of its own to
// build: a text and an OK button. The Mensagem* boxes are captioned "Alerta" / "Informação" and
// stand over the active window (else the program's main window); the Dialogo* ones are the
// message dialogs of the warning and information types.
void MensagemAlerta(const QString& Texto);
void DialogoAlerta(const QString& Texto);
void MensagemInformacao(const QString& Texto);
void DialogoInformacao(const QString& Texto);

// The window a message box stands over: the active window, else the first visible top-level
// window, else none.
QWidget* JanelaDonaMensagem();
