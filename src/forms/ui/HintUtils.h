#pragma once

#include <QString>

class QLabel;
class QWidget;

// A balloon beside a control that tells, while the user types, what is wrong or worth knowing
// about its value. It refuses nothing and takes no focus: typing goes on in the control. One
// balloon is open at a time; showing another closes it. It follows the control when the window
// moves or resizes and goes with the control.
class THintUtils
{
public:
    THintUtils() = delete;

    static constexpr const char* NomeBalao = "BalaoHint";

    static void MostrarAviso(QWidget* Controle, const QString& Texto);
    static void MostrarInformacao(QWidget* Controle, const QString& Texto);
    static void MostrarErro(QWidget* Controle, const QString& Texto);
    static void CloseHint();

    // The open balloon (its text label and the control it speaks of), or null.
    static QWidget* BalaoAberto();
    static QWidget* ControleDoBalao();
    static QString TextoDoBalao();
};
