#pragma once

#include <QString>

class EValidation;
class TBalaoValidacao;
class QWidget;

// How a failed check is shown: the control it names gets a red frame (dynamic property
// "erroValidacao" = true), the focus (its tab page is brought up first) and a balloon beside it
// with the caption "Aviso" (EValidationAlert) or "Atenção" (the others) and the message
// ("headline|explanation": the headline in bold, the explanation under it).
// Without a control (or with one that is no widget) the message goes to a message box: a
// warning for EValidationAlert, an error otherwise. The mark and the balloon go away when the
// user types or clicks in the control, or at the next check of the window.
class TValidacaoVisual
{
public:
    static constexpr const char* PropriedadeErro = "erroValidacao";
    static constexpr const char* NomeBalao = "BalaoValidacao";

    TValidacaoVisual() = delete;

    // An error naming a field instead of a control (the server refused a duplicate key) marks
    // the editor bound to that field in origem's window, when there is one.
    static void Exibir(const EValidation& erro, QWidget* origem = nullptr);
    static void Marcar(QWidget* controle, const QString& headline, const QString& explicacao, bool alerta = false);
    static void Desmarcar(QWidget* controle);
    // Every mark and balloon inside janela.
    static void Limpar(QWidget* janela);
    static bool Marcado(const QWidget* controle);
    // The balloon shown for controle, or null.
    static TBalaoValidacao* Balao(const QWidget* controle);
};
