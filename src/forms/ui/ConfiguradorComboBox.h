#pragma once

#include "forms/OpcoesConfigurador.h"

#include <QStringList>

class QComboBox;

// Text pickers: a fixed (or editable) list of texts, optionally sorted, optionally with an
// all-entry on top.
struct TConfiguradorComboBox
{
    // With opcaoPadrao other than -1 that item is selected when none is.
    static void Executar(QComboBox* combo, const QStringList& itens, TOpcoesConfiguradorComboBox opcoes = {},
                         int opcaoPadrao = -1);
    // The items as the options list them (sorted, the all-entry on top), for editor kinds of
    // grids that have no combo of their own.
    static QStringList Itens(const QStringList& itens, TOpcoesConfiguradorComboBox opcoes);
};
