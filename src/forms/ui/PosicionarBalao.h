#pragma once

class QWidget;

// Places a balloon (a child of the control's window) under the control when it fits, else
// above it, never outside the window.
void PosicionarBalao(QWidget* Balao, const QWidget* Controle);
