#pragma once

#include "finance/TipoConta.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"

#include <QStringList>

class TDmConta;
class TQueryDataSet;

// Account drop-downs: each takes a clone of the accounts lookup of its own (owned by the
// drop-down), restricted to some companies and showing one kind of account list.
class TConfiguradorLookupComboBoxConta : public TConfiguradorLookupComboBox
{
public:
    // The list chosen for the kind; "[ Todas ]" while empty. "Tipo de conta inválido" for a kind
    // beyond tcTodos.
    static TQueryDataSet* ConfigurarPorEmpresas(QObject* Combo, TTipoConta Tipo, TOpcoesConfigurador Opcoes,
                                                const QStringList& Empresas);
    static TQueryDataSet* ConfigurarPorEmpresa(QObject* Combo, TTipoConta Tipo, TOpcoesConfigurador Opcoes,
                                               const QString& EmpresaID);
    // The accounts a payment of that method may go to in the company: every kind but credit
    // cards; current accounts only for cards and deposits. A fixed list.
    static TQueryDataSet* ConfigurarPorEmpresa(QObject* Combo, const QString& EmpresaID, const QString& FormaPagamentoID);
    // The companies where the user holds the permission.
    static TQueryDataSet* ConfigurarPorPermissao(QObject* Combo, TTipoConta Tipo, TOpcoesConfigurador Opcoes,
                                                 const QString& PermissaoID);

    // The account list of a kind in the module.
    static TQueryDataSet* ListaDoTipo(TDmConta* Contas, TTipoConta Tipo);
};
