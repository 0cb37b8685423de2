#pragma once

#include <exception>
#include <functional>

class QWidget;

// Exceptions caught by a screen (an OK button, a slot) end here: never through Qt's event loop.
// The default passes over EAbort (an operation abandoned on purpose), logs every other exception,
// shows validation failures next to their control
// (TValidacaoVisual) and any other in an error message. The program's exception hook installs
// itself with SetTratadorExcecaoTela; tests may install their own.
void TratarExcecaoTela(std::exception_ptr erro, QWidget* origem = nullptr);

// Runs acao; an exception out of it goes to TratarExcecaoTela. False when one did.
bool ExecutarTratandoExcecao(QWidget* origem, const std::function<void()>& acao);

using TTratadorExcecaoTela = std::function<void(std::exception_ptr, QWidget*)>;
// Empty restores the default.
void SetTratadorExcecaoTela(TTratadorExcecaoTela tratador);
void TratarExcecaoTelaPadrao(std::exception_ptr erro, QWidget* origem);
