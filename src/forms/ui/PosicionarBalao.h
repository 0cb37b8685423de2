#pragma once

class QWidget;

// Places a balloon (a child of the control's window) under the control, else above it, to its
// right or its left: the first place inside the window that covers neither the control nor a
// button. False, and the balloon unmoved, when there is none.
bool TentarPosicionarBalao(QWidget* Balao, const QWidget* Controle);

// Under the control, kept inside the window, whatever it covers.
void PosicionarBalaoAbaixo(QWidget* Balao, const QWidget* Controle);

// The first place of TentarPosicionarBalao, else under the control (PosicionarBalaoAbaixo).
void PosicionarBalao(QWidget* Balao, const QWidget* Controle);
