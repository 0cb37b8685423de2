/*
 * Declares two option bits that combine into one QFlags value.
 */
#pragma once

#include <QFlags>

enum TOpcaoConfiguradorEdit {
    oeSemSimbolo = 0x1,
    oeAnoComQuatroDigitosAoEditar = 0x2,
};
Q_DECLARE_FLAGS(TOpcoesConfiguradorEdit, TOpcaoConfiguradorEdit)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpcoesConfiguradorEdit)
