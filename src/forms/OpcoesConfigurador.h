/*
 * Declares two sets of option bits and a two-way choice about validation. Both sets reuse the same
 * bit values, 0x1 to 0x8, with different meanings, so only their QFlags types keep them apart.
 */
#pragma once

#include <QFlags>

enum TOpcaoConfigurador {
    ocComboListaFixa = 0x1,
    ocComboListaEditavel = 0x2,
    ocExibirItemTodas = 0x4,
    ocSelecionarQuandoApenasUm = 0x8,
};
Q_DECLARE_FLAGS(TOpcoesConfigurador, TOpcaoConfigurador)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpcoesConfigurador)

enum TOpcaoConfiguradorComboBox {
    ocIncluirItemTodos = 0x1,
    ocIncluirItemTodas = 0x2,
    ocOrdenar = 0x4,
    ocListaEditavel = 0x8,
};
Q_DECLARE_FLAGS(TOpcoesConfiguradorComboBox, TOpcaoConfiguradorComboBox)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpcoesConfiguradorComboBox)

enum class TValidarSelecionadas { vsValidar, vsNaoValidar };
