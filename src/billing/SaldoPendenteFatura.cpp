/*
 * Splits a partly paid invoice in two inside the loaded datasets and saves both halves together.
 * Executar runs one short-lived object: iniciar binds it to the datasets, then executar takes the
 * steps in a fixed order, from the category shares to the save. An item with a null FINANCEIRO_ID
 * counts as free, and novaFatura links such items to the invoice it clones. FCategorias gathers
 * the amounts for the new invoice's lines along the way. If a step raises, the datasets return to
 * the marked point and the exception goes on to the caller.
 */
#include "billing/SaldoPendenteFatura.h"

#include "billing/FaturaCategorias.h"
#include "billing/FaturaClienteDataClient.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "data/DataSetHelper.h"
#include "data/DataSetUtils.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "finance/ArredondamentoCategorias.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/PontosRetorno.h"
#include "finance/RateioItensFatura.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TSaldoPendenteFatura::TSaldoPendenteFatura(QObject* owner) : QObject(owner) {}

TSaldoPendenteFatura::~TSaldoPendenteFatura() = default;

void TSaldoPendenteFatura::Executar(TDmFinanceiro& Financeiro)
{
    TSaldoPendenteFatura saldo;
    saldo.iniciar(Financeiro);
    saldo.executar();
}

void TSaldoPendenteFatura::iniciar(TDmFinanceiro& Financeiro)
{
    FFinanceiro = &Financeiro;
    FItens = Financeiro.FaturaItem();
    // The category settings depend on the kind of invoice, supplier or client, so this object
    // serves one invoice only.
    FCategorias = std::make_unique<TFaturaCategorias>(*Financeiro.Categorias(),
                                                      Financeiro.IsFaturaFornecedor()
                                                          ? TDmFaturaFornecedorClient::Configuracao()
                                                          : TDmFaturaClienteClient::Configuracao());
}

void TSaldoPendenteFatura::executar()
{
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& lancamentos = *f.cdsFinanceiro;
    TQueryDataSet& itens = *FItens->cds;
    if (!itens.Active())
        lancamentos.FetchDetails({&itens});
    // Kept because novaFatura moves the dataset to the new invoice; restaurar uses it to come back
    // to the original.
    const QString id = f.FINANCEIRO_ID->AsString();
    const bool filtravaDetalhes = lancamentos.FilterDetails();
    // Everything goes in the one save: the item handlers would send each changed value to the
    // web API on its own.
    auto aoAlterarValor = std::exchange(FItens->OnValorChange, nullptr);
    auto aoAlterarCentroCusto = std::exchange(FItens->OnCentroCustoChange, nullptr);
    auto aoConferir = std::exchange(FItens->OnConferidoChange, nullptr);
    // Runs once per call, on success or on failure, as it moves the saved handlers back. The
    // details are fetched again only after a save and only if they were not filtered before.
    const auto restaurar = [&](bool gravado) {
        lancamentos.LocateRecordByPk(id);
        lancamentos.setFilterDetails(filtravaDetalhes);
        if (!filtravaDetalhes && gravado)
            lancamentos.FetchDetails({f.Categorias()->cds, f.Movimentacoes()->cds, &itens});
        FItens->OnValorChange = std::move(aoAlterarValor);
        FItens->OnCentroCustoChange = std::move(aoAlterarCentroCusto);
        FItens->OnConferidoChange = std::move(aoConferir);
    };
    try {
        // The lines and items read and written below are the current invoice's only.
        lancamentos.setFilterDetails(true);
        // Must come before the first step that writes, or desfazer could not take that step back.
        marcarPontoDeRetorno();
        // Comes before fecharFatura, which recalculates the final value and adjusts the lines that
        // the shares are worked out from.
        lerCategorias();
        liberarItensNaoPagos();
        fecharFatura();
        novaFatura();
        gravar();
    } catch (...) {
        // Undone first, so that restaurar looks for the original invoice among the restored rows.
        desfazer();
        restaurar(false);
        throw;
    }
    restaurar(true);
}

void TSaldoPendenteFatura::lerCategorias()
{
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& itens = *FItens->cds;
    // When some item has a value, the items linked later supply the amounts, and adding shares of
    // the lines too would count them twice. An invoice without items goes on to the shares.
    if (!itens.IsEmpty() && !FItens->SomenteItensZerados())
        return;
    // Nothing but zero items: the new invoice takes the balance's share of every line.
    const Currency saldo = f.GetSaldoPagamento();
    const Currency valorFinal = f.VALOR_FINAL->AsCurrency();
    // The final value is the divisor below.
    if (valorFinal.isZero())
        return;
    TDmFinanceiroCategoriaClient& c = *f.Categorias();
    TDataSetHelper::ForEach(*c.cds, [&] {
        // Line value times balance over final value, rounded to the cent with halves away from
        // zero. A raw unit is a hundredth of a cent, hence the 100. A line of 100.00 with a
        // balance of 50.00 on 300.00 gives 1000000 * 500000 / (3000000 * 100) = 1666.67, so 1667
        // cents or 16.67. The product of two raw amounts can outgrow 64 bits, so it is done in
        // 128.
        const Currency parte = Currency::fromCents(divRoundHalfAway(
            __int128(c.VALOR->AsCurrency().raw()) * saldo.raw(), __int128(valorFinal.raw()) * 100));
        FCategorias->AdicionarCategoriaALista(
            {c.CATEGORIA_FINANCEIRO_ID->AsString(), parte, FinanceiroConsts::OrigemDeTexto(c.ORIGEM->AsString())});
    });
}

void TSaldoPendenteFatura::liberarItensNaoPagos()
{
    TDmFinanceiro& f = *FFinanceiro;
    TDmFaturaItemClient& i = *FItens;
    TQueryDataSet& itens = *i.cds;
    if (!i.SomenteItensZerados()) {
        Currency pago = f.GetPagamentosMenosCategoriaAdicionada();
        // For an invoice that is not a receivable the sign is turned, so -80.00 is handed on as
        // 80.00.
        if (!f.IsContaReceber())
            pago = -pago;
        TRateioItensFatura::Ratear(i, pago, !f.IsContaReceber());
        return;
    }
    // The keys are listed first because the loop below adds rows to the same dataset and would
    // otherwise meet its own copies.
    QStringList ids;
    TDataSetHelper::ForEach(itens, [&] { ids << i.FINANCEIRO_ITEM_ID->AsString(); });
    for (const QString& item : std::as_const(ids)) {
        if (!itens.LocateRecordByPk(item))
            continue;
        // The copy, free of any invoice, goes to the new one; the original stays marked.
        TDataSetUtils::ClonarRegistroIgnorandoCampos(itens, {i.FINANCEIRO_ITEM_ID});
        i.FINANCEIRO_ITEM_ID->setAsString(NovoGUID());
        // Left null because the new invoice has no key until novaFatura clones the record; the
        // null is what vincularItensNovaFatura looks for.
        i.FINANCEIRO_ID->Clear();
        i.COPIADO_ZERADO->setAsBoolean(false);
        itens.Post();
        // The copy was the current row until now, so the original has to be found again before it
        // is marked.
        if (!itens.LocateRecordByPk(item))
            continue;
        itens.Edit();
        i.COPIADO_ZERADO->setAsBoolean(true);
        itens.Post();
    }
}

void TSaldoPendenteFatura::fecharFatura()
{
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& lancamentos = *f.cdsFinanceiro;
    // A record already being edited or inserted is left in that state.
    if (lancamentos.State() == TDataSetState::dsBrowse)
        lancamentos.Edit();
    f.STATUS_PAGAMENTO->setAsInteger(spParcialGerado);
    // The values are recalculated after the unpaid items were dealt with, and the lines are
    // adjusted last because they must match the new VALOR_FINAL.
    f.AtualizarValor();
    f.AtualizarValorFinal();
    if (!f.NUMERO->AsString().isEmpty())
        f.PreencherNumeroParcela(f.NUMERO->AsString());
    TArredondamentoCategorias::Ajustar(*f.Categorias(), f.VALOR_FINAL->AsCurrency());
    // Checked when the user posted it: only its values and number change here.
    TDataSetHelper::PostSemEventos(lancamentos);
}

void TSaldoPendenteFatura::novaFatura()
{
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& lancamentos = *f.cdsFinanceiro;
    // Fields the new invoice must not inherit, such as its key, amounts, issue date and boleto
    // data. Whatever is not named here is copied, so a new field belonging to one invoice alone
    // has to be added.
    static const char* const padrao[] = {
        "FINANCEIRO_ID", "FATURA_NUMERO", "VALOR", "VALOR_FINAL", "LIQUIDACAO", "EMISSAO", "CONTA_ID",
        "CONTA_DESCRICAO", "BOLETO_NUMERO", "NOTA_FISCAL_ID", "CADASTRADO_EM", "CADASTRADO_POR",
        "CADASTRADO_POR_NOME", "ATUALIZADO_EM", "CONTA_BOLETO_ID", "BOLETO_DEMONSTRATIVO", "BOLETO_CAMBIO",
        "BOLETO_VALOR", "BOLETO_NOSSO_NUMERO", "PESSOA_CODIGO", "BOLETO_EMITIDO", "BOLETO_VALIDO",
        "OPERACAO_PROPRIA_ID", "COBRANCA_SITUACAO_ANTERIOR", "COBRANCA_SITUACAO"};
    std::vector<TField*> ignorados;
    for (const char* nome : padrao)
        if (TField* campo = lancamentos.FindField(QString::fromLatin1(nome)))
            ignorados.push_back(campo);
    TDataSetUtils::ClonarRegistroIgnorandoCampos(lancamentos, ignorados);
    // The order counts: linking the items adds their values to FCategorias, which then writes the
    // lines, whose total becomes VALOR. The total may be negative, so -50.00 is stored as 50.00.
    vincularItensNovaFatura();
    FCategorias->AdicionarCategorias(coFatura);
    f.VALOR->setAsCurrency(f.Categorias()->ValorTotalCategorias().abs());
    lancamentos.Post();
}

void TSaldoPendenteFatura::vincularItensNovaFatura()
{
    TDmFaturaItemClient& i = *FItens;
    TQueryDataSet& itens = *i.cds;
    const QVariant fatura = FFinanceiro->FINANCEIRO_ID->Value();
    QStringList livres;
    // Free items belong to no invoice, so a filter could hide them; they are listed without it,
    // and it stays off while each one is found and linked.
    TDataSetHelper::ForEachSemFiltro(itens, [&] {
        if (i.FINANCEIRO_ID->IsNull())
            livres << i.FINANCEIRO_ITEM_ID->AsString();
    });
    const bool filtrado = itens.Filtered();
    itens.setFiltered(false);
    for (const QString& item : std::as_const(livres)) {
        if (!itens.LocateRecordByPk(item))
            continue;
        itens.Edit();
        i.FINANCEIRO_ID->setValue(fatura);
        itens.Post();
        // RMB items are added up apart from the others. Zero copies add nothing here; their
        // invoice's amounts come from lerCategorias.
        if (i.TIPO->AsString() == u"RMB"_s)
            FCategorias->AdicionarValorReembolso(i.VALOR->AsCurrency());
        else
            FCategorias->AdicionarValor(i.VALOR->AsCurrency());
    }
    itens.setFiltered(filtrado);
}

void TSaldoPendenteFatura::gravar()
{
    GravarFinanceiroOuRecusar(*FFinanceiro, QString::fromUtf8(MensagemFalhaGravacao));
}

void TSaldoPendenteFatura::marcarPontoDeRetorno()
{
    TDmFinanceiro& f = *FFinanceiro;
    // These are the three datasets the run changes; a step that writes to another one must add it
    // here, or desfazer would leave that change in place.
    FPontosRetorno.Marcar({f.cdsFinanceiro, f.Categorias()->cds, FItens->cds});
}

// What this run wrote goes; the entry stays as the user posted it, to be saved again.
void TSaldoPendenteFatura::desfazer() { FPontosRetorno.Desfazer(); }
