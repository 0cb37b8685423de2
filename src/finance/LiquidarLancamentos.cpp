/*
 * Settles financial entries by dating each one and adding an account movement with its payment
 * data. Both public modes hold the details open for the whole run, turn off the reread after each
 * save, and reread the entries once at the end. In both, liquidar changes the current entry from
 * FDadosLiquidacao, so that field must be filled first, and gravar sends the changes. Executar
 * calls gravar inside the loop, while ExecutarComFormasPagamentoVenda calls it once after the
 * loop. A failure in either step discards the pending changes before the error goes on.
 */
#include "finance/LiquidarLancamentos.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/TipoConta.h"
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

QString liqMensagem(const QString& Numero, const QString& Motivo)
{
    return u"Não é possível liquidar o lançamento Nº %1\r\n\r\n%2"_s.arg(Numero, Motivo);
}

// The category lines, movements and payment data of every entry in one fetch, closed again at
// the end whatever happens.
class TDetalhesLiquidacao
{
public:
    explicit TDetalhesLiquidacao(TDmFinanceiro& f)
        : FDetalhes{f.Categorias()->cds, f.Movimentacoes()->cds, f.DadosPagamento()->cds}
    {
        f.cdsFinanceiro->FetchAllDetails(FDetalhes, true);
    }
    ~TDetalhesLiquidacao()
    {
        for (TQueryDataSet* d : FDetalhes)
            d->Close();
    }
    // The destructor closes the datasets, so a copy would close them while the first object still
    // needs them.
    TDetalhesLiquidacao(const TDetalhesLiquidacao&) = delete;
    TDetalhesLiquidacao& operator=(const TDetalhesLiquidacao&) = delete;

private:
    QList<TQueryDataSet*> FDetalhes;
};

} // namespace

TLiquidarLancamentos::TLiquidarLancamentos(TDmFinanceiro& Financeiro)
    : FFinanceiro(Financeiro), FContaLookup(*Financeiro.ContaLookup())
{
}

void TLiquidarLancamentos::Validar()
{
    TDmFinanceiro& f = FFinanceiro;
    TDataSetHelper::ForEach(*f.cdsFinanceiro, [&f] { f.VerificarPermissaoLiquidarLancamento(); });
    // An assigned but null common value is taken as entries of differing currencies; an unassigned
    // one passes.
    const TFieldValue moeda = TDataSetHelper::ValorComum(*f.cdsFinanceiro, *f.MOEDA);
    if (moeda.assigned && moeda.value.isNull())
        throw EValidationError(u"Não é possível liquidar múltiplos lançamentos de moedas diferentes."_s);
}

void TLiquidarLancamentos::Executar(const TDadosLiquidacao& DadosLiquidacao)
{
    // Refused before any state changes or details are fetched.
    if (DadosLiquidacao.ContaID.isEmpty())
        throw EValidationError(u"Informe a conta para liquidação."_s);
    FDadosLiquidacao = DadosLiquidacao;
    TDmFinanceiro& f = FFinanceiro;
    // One fetch for all the entries; the saves stay one per entry, and what the server wrote on
    // them is read back once for all at the end (also when one of them fails).
    TDetalhesLiquidacao detalhes(f);
    QStringList gravados;
    f.setReleituraAposGravar(false);
    // Runs on every exit, also by exception. Declared after detalhes, it is destroyed first, so
    // rereading is back on before the details close.
    const auto religar = qScopeGuard([&f] { f.setReleituraAposGravar(true); });
    try {
        TDataSetHelper::ForEach(*f.cdsFinanceiro, [&] {
            liquidar();
            gravar();
            // Reached only when gravar returned, so the list never holds the entry that failed.
            gravados << f.FINANCEIRO_ID->AsString();
        });
    } catch (...) {
        try {
            f.RelerLancamentos(gravados);
        } catch (...) {
            // The settlement's own failure is the one to report.
        }
        // The inner handler has ended by now, so this rethrows the error of the loop and not one
        // from the reread.
        throw;
    }
    f.RelerLancamentos(gravados);
}

void TLiquidarLancamentos::ExecutarComFormasPagamentoVenda(const QString& ContaID, const QDate& DataLiquidacao)
{
    Validar();
    TDmFinanceiro& f = FFinanceiro;
    TDetalhesLiquidacao detalhes(f);
    // Only the entries are read back after the save, in one read.
    const QStringList ids = TDataSetHelper::ValoresCampo(*f.cdsFinanceiro, *f.FINANCEIRO_ID);
    f.setReleituraAposGravar(false);
    const auto religar = qScopeGuard([&f] { f.setReleituraAposGravar(true); });
    TDataSetHelper::ForEach(*f.cdsFinanceiro, [&] {
        // A fresh record for each entry: one without payment data must not inherit the cheque or
        // card of the entry before it.
        TDadosLiquidacao d;
        d.Data = DataLiquidacao;
        d.ContaID = ContaID;
        d.FormaPagamentoID = f.FORMA_PAGAMENTO_ID->AsString();
        PreencherDadosPagamento(f, d);
        FDadosLiquidacao = d;
        liquidar();
    });
    // An entry refused by liquidar throws before this point, so nothing has been sent for any
    // entry by then.
    gravar();
    f.RelerLancamentos(ids);
}

void TLiquidarLancamentos::PreencherDadosPagamento(TDmFinanceiro& Financeiro, TDadosLiquidacao& Dados)
{
    TDmFinanceiroDadosPagamento& p = *Financeiro.DadosPagamento();
    if (!p.cds->IsEmpty()) {
        Dados.NumeroCheque = p.CHEQUE_NUMERO->AsInteger();
        Dados.Banco = p.BANCO->AsString();
        Dados.CPJCNPJ = p.CPF_CNPJ->AsString();
        Dados.Operadora = p.CARTAO_OPERADORA->AsString();
        Dados.UltimosQuatroDigitos = p.CARTAO_ULTIMOS_DIGITOS->AsString();
        Dados.Autorizacao = p.AUTORIZACAO_CARTAO->AsString();
    }
    // The fee comes from the category lines, so it is set even when the entry has no payment data.
    Dados.TaxaCartao = Financeiro.Categorias()->ValorTotalCategoriasTaxaCartao();
}

void TLiquidarLancamentos::liquidar()
{
    TDmFinanceiro& f = FFinanceiro;
    const TDadosLiquidacao& d = FDadosLiquidacao;
    try {
        f.cdsFinanceiro->Edit();
        const QString forma = d.FormaPagamentoID;
        // The account type matters only for the two card methods: those need a current or a
        // credit-card account, other methods skip the lookup.
        if (forma == QLatin1String(TDmFormaPagamento::CartaoCredito) ||
            forma == QLatin1String(TDmFormaPagamento::CartaoDebito)) {
            const TTipoConta tipo = FContaLookup.GetTipoConta(d.ContaID);
            if (tipo != TTipoConta::tcCorrente && tipo != TTipoConta::tcCartaoCredito)
                throw EValidationError(u"Forma de pagamento não permitida para este tipo de conta."_s);
        }
        // The same day is accepted: an entry issued on 10 March can be settled on the 10th but not
        // on the 9th. An entry without an issue date skips the test.
        if (!f.EMISSAO->IsNull() && f.EMISSAO->AsDate() > d.Data)
            throw EValidationError(
                u"A data de emissão do lançamento não pode ser maior do que a data de vencimento ou liquidação."_s);
        // Must come before the date is set below, or the entry's new date would trip it.
        if (!f.LIQUIDACAO->IsNull())
            throw EValidationError(u"Lançamento já liquidado."_s);
        // The movement takes its date from the entry.
        f.LIQUIDACAO->setAsDate(d.Data);
        TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
        m.Adicionar(d.ContaID);
        if (d.Cambio > 0)
            m.CAMBIO->setAsFloat(d.Cambio);
        if (d.CambioReferencia > 0)
            m.CAMBIO_REFERENCIA->setAsFloat(d.CambioReferencia);
        if (!forma.isEmpty())
            m.FORMA_PAGAMENTO_ID->setAsString(forma);
        if (d.NumeroCheque != 0)
            m.CHEQUE_NUMERO->setAsInteger(d.NumeroCheque);
        m.BANCO->setAsString(d.Banco);
        m.CPF_CNPJ->setAsString(d.CPJCNPJ);
        m.CARTAO_OPERADORA->setAsString(d.Operadora);
        m.CARTAO_ULTIMOS_DIGITOS->setAsString(d.UltimosQuatroDigitos);
        m.AUTORIZACAO_CARTAO->setAsString(d.Autorizacao);
        m.PARCELAS->setAsInteger(d.Parcelas);
        // The flag follows from the amount: a fee of 2.50 sets it, a fee of 0 clears it.
        m.TAXA_CARTAO_ORIGEM_CATEGORIA->setAsBoolean(d.TaxaCartao > Currency());
        m.VALOR_TAXA_CARTAO->setAsCurrency(d.TaxaCartao);
        f.cdsFinanceiro->Post();
    } catch (const EValidationError& e) {
        // The number is read while the entry is still current, before cancelar drops the changes.
        // Validation errors are rethrown with it in the text; other exceptions pass on unchanged
        // after the same cancel.
        const QString numero = f.NUMERO->AsString();
        cancelar();
        throw EValidationError(liqMensagem(numero, e.message()));
    } catch (...) {
        cancelar();
        throw;
    }
}

void TLiquidarLancamentos::gravar()
{
    bool gravou = false;
    try {
        gravou = FFinanceiro.ApplyUpdates();
    } catch (...) {
        cancelar();
        throw;
    }
    // A save can fail in two ways: an exception passes through as it is, and a false result
    // becomes a validation error with no reason text.
    if (!gravou)
        falhar(QString());
}

void TLiquidarLancamentos::falhar(const QString& Motivo)
{
    const QString numero = FFinanceiro.NUMERO->AsString();
    cancelar();
    throw EValidationError(liqMensagem(numero, Motivo));
}

void TLiquidarLancamentos::cancelar() { FFinanceiro.DescartarAlteracoes(); }
