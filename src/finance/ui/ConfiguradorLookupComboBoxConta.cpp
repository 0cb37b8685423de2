/*
 * Fills account drop-downs in the same steps: clone the accounts module for the combo, limit it to
 * the companies, pick one of its datasets, pass that to Executar and return it. The variants that
 * take a kind end in ConfigurarPorEmpresas, while the payment-method variant adds filters of its
 * own. Working on a clone keeps the restrictions of one combo out of the lists of the others.
 */
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"

#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/ui/IdFormaPagamento.h"
#include "platform/Exception.h"
#include "registers/EmpresaDisponiveis.h"

using namespace Qt::StringLiterals;

// tcCheque shares the current-account list with tcCorrente. The switch has no default, so a value
// outside the enumerators reaches the exception after it.
TQueryDataSet* TConfiguradorLookupComboBoxConta::ListaDoTipo(TDmConta* Contas, TTipoConta Tipo)
{
    switch (Tipo) {
    case TTipoConta::tcCorrente: return Contas->cdsContaCorrente;
    case TTipoConta::tcCartaoCredito: return Contas->cdsContaCartao;
    case TTipoConta::tcContaBoleto: return Contas->cdsContaBoleto;
    case TTipoConta::tcCaixa: return Contas->cdsContaCaixa;
    case TTipoConta::tcCheque: return Contas->cdsContaCorrente;
    case TTipoConta::tcCorrenteCaixa: return Contas->cdsContaCorrenteCaixa;
    case TTipoConta::tcTodos: return Contas->cdsContaLookup();
    }
    throw Exception(u"Tipo de conta inválido"_s);
}

TQueryDataSet* TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresas(QObject* Combo, TTipoConta Tipo,
                                                                       TOpcoesConfigurador Opcoes, const QStringList& Empresas)
{
    // Checked before the clone is made, so a kind out of range leaves no unused module behind on
    // the combo. The test relies on tcTodos having the highest value of the enumeration.
    if (static_cast<int>(Tipo) > static_cast<int>(TTipoConta::tcTodos))
        throw Exception(u"Tipo de conta inválido"_s);
    TDmConta* contas = TDmConta::Clonar(Combo);
    contas->FiltrarContasEmpresas(Empresas);
    TQueryDataSet* lista = ListaDoTipo(contas, Tipo);
    Executar(Combo, lista, Opcoes | ocExibirItemTodas);
    return lista;
}

TQueryDataSet* TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(QObject* Combo, TTipoConta Tipo,
                                                                      TOpcoesConfigurador Opcoes, const QString& EmpresaID)
{
    return ConfigurarPorEmpresas(Combo, Tipo, Opcoes, {EmpresaID});
}

TQueryDataSet* TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(QObject* Combo, const QString& EmpresaID,
                                                                      const QString& FormaPagamentoID)
{
    TDmConta* contas = TDmConta::Clonar(Combo);
    contas->FiltrarContasEmpresa(EmpresaID);
    TQueryDataSet* lista = contas->cdsContaLookup();
    const QString forma = IdFormaPagamento::Normalizar(FormaPagamentoID);
    const bool soCorrente = forma == IdFormaPagamento::Normalizar(QString::fromLatin1(TDmFormaPagamento::CartaoCredito)) ||
                            forma == IdFormaPagamento::Normalizar(QString::fromLatin1(TDmFormaPagamento::CartaoDebito)) ||
                            forma == IdFormaPagamento::Normalizar(QString::fromLatin1(TDmFormaPagamento::Deposito));
    // Both conditions are joined with AND: for a card or deposit the second one leaves current
    // accounts only, and for another method just the credit-card accounts drop out.
    lista->AddFilter(contas->LOOKUP_TIPO, fcNotEqual, QString::fromLatin1(TipoConta::CartaoCredito), qoAND);
    if (soCorrente)
        lista->AddFilter(contas->LOOKUP_TIPO, fcEqual, QString::fromLatin1(TipoConta::Corrente), qoAND);
    // Switched off and on again so the rows are tested with the conditions just added, even if the
    // filter was already active.
    lista->setFiltered(false);
    lista->setFiltered(true);
    Executar(Combo, lista, ocComboListaFixa);
    return lista;
}

TQueryDataSet* TConfiguradorLookupComboBoxConta::ConfigurarPorPermissao(QObject* Combo, TTipoConta Tipo,
                                                                        TOpcoesConfigurador Opcoes, const QString& PermissaoID)
{
    return ConfigurarPorEmpresas(Combo, Tipo, Opcoes, TEmpresasDisponiveis::Lista(PermissaoID));
}
