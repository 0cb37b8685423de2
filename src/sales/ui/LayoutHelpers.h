#pragma once

#include <QList>

class QWidget;

// A layout group shows while one of its direct items does.
void AtualizarVisibilidadeGrupo(QWidget* Grupo);
// True unless a visible editor of the list holds a value (the layout is not looked at).
bool EditoresVazios(QWidget* Layout, const QList<QWidget*>& Editores);
