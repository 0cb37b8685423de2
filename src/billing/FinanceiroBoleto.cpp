/*
 * Writes the effects of issuing a boleto on the current finance entry, in a fixed order: load the
 * category lines, add the fee, mark the entry as issued, apply to the server. Each of the last
 * three steps runs only if its option is given, and all run with full access rights.
 */
#include "billing/FinanceiroBoleto.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"

#include <cmath>

using namespace Qt::StringLiterals;

Currency TFinanceiroBoleto::ValorFinalComTaxa(Currency ValorFinal, Currency Taxa, double Cambio)
{
    // NaN and infinity become zero here, so the test below refuses them together with zero and
    // negative rates.
    const Currency cambio = std::isfinite(Cambio) ? Currency::fromDouble(Cambio) : Currency();
    if (cambio <= Currency())
        throw EValidationError(u"Informe o câmbio do Boleto."_s);
    // With a value of 100.00, a fee of 5.50 and a rate of 5.00, the fee becomes 1.10 and the
    // result 101.10.
    return ValorFinal + Taxa.divTiesToEven(cambio);
}

void TFinanceiroBoleto::ConfigurarBoleto(TDmFinanceiro& Financeiro, Currency TaxaBoleto, TOpcoes Opcoes)
{
    TQueryDataSet& cds = *Financeiro.cdsFinanceiro;
    DmAutorizacao().ExecuteWithFullAccess([&] {
        // The fee adds a category line and the apply checks the lines: they are read first.
        TQueryDataSet* categorias = Financeiro.Categorias()->cds;
        if (!categorias->Active()) {
            // Reading the details can move the cursor, and the steps below write to the current
            // row, so the entry is found again by its id.
            const QVariant atual = Financeiro.FINANCEIRO_ID->Value();
            cds.FetchAllDetails({categorias}, true);
            cds.Locate(u"FINANCEIRO_ID"_s, atual);
        }
        if (Opcoes.testFlag(oeCobrarTaxaBoleto) && TaxaBoleto > Currency()) {
            TParamManager& p = GetParamManager();
            const QString categoria = p.HasParam(u"CategoriaPadraoTaxaCobranca"_s)
                                          ? p.GetParamValue(u"CategoriaPadraoTaxaCobranca"_s).toString().trimmed()
                                          : QString();
            // Checked before the entry is edited, so a missing category leaves its value
            // unchanged.
            if (categoria.isEmpty())
                throw EValidationError(u"Categoria padrão para taxa de cobrança não definida."_s);
            const Currency valor = ValorFinalComTaxa(Financeiro.VALOR_FINAL->AsCurrency(), TaxaBoleto,
                                                     Financeiro.BOLETO_CAMBIO->AsFloat());
            cds.Edit();
            Financeiro.VALOR_FINAL->setAsCurrency(valor);
            // The category line takes the fee unconverted, at two decimals, while VALOR_FINAL
            // takes it divided by the rate.
            Financeiro.Categorias()->Adicionar(categoria, u"Taxa de cobrança"_s, coManual, TaxaBoleto.roundTo(2));
            cds.Post();
        }
        if (Opcoes.testFlag(oeEmitir)) {
            cds.Edit();
            Financeiro.BOLETO_EMITIDO->setAsString(u"1"_s);
            cds.Post();
        }
        // Without oeApplyUpdates the changes stay pending for the caller to apply. A failed apply
        // drops the pending changes before the error is raised.
        if (Opcoes.testFlag(oeApplyUpdates) && !Financeiro.ApplyUpdates()) {
            cds.CancelUpdates();
            throw EValidationError(u"Erro ao gerar número do boleto de %1"_s.arg(Financeiro.PESSOA_NOME->AsString()));
        }
    });
}
