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
};
