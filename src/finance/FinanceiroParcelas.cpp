/*
 * Turns the finance entry that is current in the data module into a series of entries, or splits a
 * partly paid one in two, and saves the result. A run reads the request, marks a return point,
 * then copies the entry and its category, cost centre and apportionment lines into plain structs,
 * because appending an instalment moves the very fields they come from. The original is relabelled
 * as the first of the series, novaParcela builds the rest from the structs, and gravar saves them
 * together. An exception takes the datasets back to the last return point.
 */
#include "finance/FinanceiroParcelas.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ArredondamentoCategorias.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/PontosRetorno.h"
#include "platform/ClientDataSet.h"

using namespace Qt::StringLiterals;

TFinanceiroParcelas::TFinanceiroParcelas(TDmFinanceiro& Financeiro) : FFinanceiro(Financeiro) {}

// A fresh object per run: the line lists are filled with push_back and would otherwise keep the
// lines of an earlier entry.
void TFinanceiroParcelas::Gerar(TDmFinanceiro& Financeiro) { TFinanceiroParcelas(Financeiro).executar(); }

void TFinanceiroParcelas::executar()
{
    TDmFinanceiro& f = FFinanceiro;
    TClientDataSet& pedido = *f.cdsParcelas;
    if (pedido.Active() && !pedido.IsEmpty()) {
        pedido.First();
        FDadosParcelamento.Quantidade = pedido.FieldByName(u"QUANTIDADE"_s).AsInteger();
        FDadosParcelamento.Periodicidade = TPeriodicidade(pedido.FieldByName(u"PERIODICIDADE"_s).AsInteger());
        FDadosParcelamento.UsarDataVencimento = pedido.FieldByName(u"USARDATAVENCIMENTO"_s).AsBoolean();
        // The request is used up here, before the try block and outside the return points, so a
        // failed run does not put it back. With no request the defaults stay: a Quantidade of 0,
        // which adds no entry unless the payment is partial.
        TDataSetHelper::ExcluirTodos(pedido);
    }
    TQueryDataSet& lancamentos = *f.cdsFinanceiro;
    const bool filtravaDetalhes = lancamentos.FilterDetails();
    const QString id = f.FINANCEIRO_ID->AsString();
    FLancamento.ID = id;
    const QList<TQueryDataSet*> controlados{&lancamentos, f.Categorias()->cds, f.cdsFinanceiroCentroCusto,
                                            f.cdsFinanceiroRateio};
    for (TQueryDataSet* ds : controlados)
        ds->DisableControls();
    // Appending moves the cursor off the entry, so it is found again by the key read at the start.
    // Each DisableControls above gets its EnableControls here, on success and on failure alike.
    const auto restaurar = [&](bool gravado) {
        lancamentos.LocateRecordByPk(id);
        lancamentos.setFilterDetails(filtravaDetalhes);
        // Refused, the user's unsaved lines stay as they were typed.
        if (!filtravaDetalhes && gravado)
            lancamentos.FetchDetails({f.Categorias()->cds, f.Movimentacoes()->cds});
        for (TQueryDataSet* ds : controlados)
            ds->EnableControls();
    };
    try {
        lancamentos.setFilterDetails(true);
        // Both sets are copied into the new instalments, so they must be open before they are
        // read: LerCentrosDeCusto and LerRateios do not check for a closed one as LerCategorias
        // does.
        for (TQueryDataSet* ds : {f.cdsFinanceiroCentroCusto, f.cdsFinanceiroRateio})
            if (!ds->Active())
                lancamentos.FetchDetail(ds);
        // Marked after the fetches and before the first change, so that desfazer returns to what
        // the user had typed.
        marcarPontoDeRetorno();
        FParcial = f.STATUS_PAGAMENTO->AsInteger() == spParcialGerar;
        if (FParcial) {
            // Kept before AtualizarValorFinal can change it, because LerCategorias divides by it.
            // The sign of the balance is dropped: the new entry carries it as a positive value.
            FValorFinalAnterior = f.VALOR_FINAL->AsCurrency();
            FSaldoPagamento = f.GetSaldoPagamento().abs();
            lancamentos.Edit();
            f.AtualizarValorFinal();
            TArredondamentoCategorias::Ajustar(*f.Categorias(), f.VALOR_FINAL->AsCurrency());
            // The status leaves spParcialGerar, so that a later run over this entry does not take
            // it for a partial payment to split again.
            f.STATUS_PAGAMENTO->setAsInteger(spParcialGerado);
        }
        // The server numbers a new entry: it is saved first and read back, so that
        // the series shares its number (and the stamps the server gave it, which a
        // later change must match).
        if (f.NUMERO->IsNull()) {
            // The partial branch leaves the entry in edit mode, and it has to be posted before it
            // can be saved.
            if (lancamentos.State() != TDataSetState::dsBrowse)
                TDataSetHelper::PostSemEventos(lancamentos);
            gravar();
            f.AbrirComCategoriasEMovimentacoes(id);
            // Reading it back switches the per-entry filtering off: the lines of a second new
            // instalment would otherwise be fetched over those of the first.
            lancamentos.setFilterDetails(true);
            for (TQueryDataSet* ds : {f.cdsFinanceiroCentroCusto, f.cdsFinanceiroRateio})
                lancamentos.FetchDetail(ds);
            // The datasets were reloaded after gravar set its marks, so they are marked again.
            // From here a failure undoes only the later changes: the first save stands and the
            // entry keeps its number.
            marcarPontoDeRetorno();
        }
        if (!FParcial)
            FPeriodicidade = FDadosParcelamento.Periodicidade;
        // The four readers run after the partial adjustment and the reload, so that they see the
        // settled values and the number, and before the first Append.
        LerCategorias();
        LerCentrosDeCusto();
        LerRateios();
        lerLancamento();

        // A Quantidade of 3 gives a total of 4: this entry is 1/4 and the loop adds 2/4 to 4/4. A
        // partial payment makes 2, whatever was asked.
        FTotalParcelas = FParcial ? 2 : FDadosParcelamento.Quantidade + 1;
        if (lancamentos.State() == TDataSetState::dsBrowse)
            lancamentos.Edit();
        // arg applies to the suffix alone, so a percent sign in the user's description is not
        // taken for a placeholder.
        f.DESCRICAO->setAsString(FLancamento.Descricao + u" %1/%2"_s.arg(1).arg(FTotalParcelas));
        f.PreencherNumeroParcela(FLancamento.Numero);
        // The entry was checked when the user posted it: only its description and
        // number change here, and it goes with its instalments in the one save.
        TDataSetHelper::PostSemEventos(lancamentos);
        for (int n = 2; n <= FTotalParcelas; ++n)
            novaParcela(n);
        gravar();
    } catch (...) {
        // Covers a failure in any step, such as a novaParcela that stops halfway. After a refused
        // save gravar has already called desfazer, and this call repeats it.
        desfazer();
        restaurar(false);
        throw;
    }
    restaurar(true);
}

void TFinanceiroParcelas::LerCategorias()
{
    TDmFinanceiroCategoriaClient& c = *FFinanceiro.Categorias();
    if (!c.cds->Active())
        return;
    TDataSetHelper::ForEach(*c.cds, [&] {
        // Example for a partial payment: a line of 60.00, with a balance of 40.00 and an earlier
        // final value of 100.00, becomes 60 × 40 / 100 = 24.00. raw() counts four decimals, so the
        // extra 100 in the divisor brings the result straight to cents, and the 128-bit product
        // leaves room for large values. A zero final value gives zero instead of a division by
        // zero.
        Currency valor = c.VALOR->AsCurrency();
        // The line's share of the balance, rounded once to cents.
        if (FParcial)
            valor = FValorFinalAnterior.isZero()
                        ? Currency()
                        : Currency::fromCents(int64_t(divRoundHalfAway(__int128(valor.raw()) * FSaldoPagamento.raw(),
                                                                       __int128(FValorFinalAnterior.raw()) * 100)));
        // Zero and negative lines are left out of the copies, in both modes.
        if (valor > Currency())
            FCategorias.push_back({c.CATEGORIA_FINANCEIRO_ID->AsString(), c.DESCRICAO->AsString(), valor});
    });
}

void TFinanceiroParcelas::LerCentrosDeCusto()
{
    TDmFinanceiro& f = FFinanceiro;
    TDataSetHelper::ForEach(*f.cdsFinanceiroCentroCusto, [&] {
        FCentrosCusto.push_back({f.CC_CENTRO_CUSTO_ID->AsString(), f.CC_PERCENTUAL->AsFloat()});
    });
}

void TFinanceiroParcelas::LerRateios()
{
    TDmFinanceiro& f = FFinanceiro;
    TDataSetHelper::ForEach(*f.cdsFinanceiroRateio, [&] {
        FRateios.push_back({f.RT_EMPRESA_ID->AsString(), f.RT_EMPRESA->AsString(), f.RT_PERCENTUAL->AsFloat()});
    });
}

void TFinanceiroParcelas::lerLancamento()
{
    TDmFinanceiro& f = FFinanceiro;
    TLancamento& l = FLancamento;
    l.Numero = f.NUMERO->AsString();
    l.EmpresaID = f.EMPRESA_ID->AsString();
    l.EmpresaNome = f.EMPRESA_NOME->AsString();
    l.PessoaID = f.PESSOA_ID->AsString();
    l.PessoaNome = f.PESSOA_NOME->AsString();
    l.RazaoSocial = f.RAZAO_SOCIAL->AsString();
    l.ContaID = f.CONTA_ID->AsString();
    l.ContaDescricao = f.CONTA_DESCRICAO->AsString();
    l.Descricao = f.DESCRICAO->AsString();
    l.Vencimento = f.VENCIMENTO->AsDate();
    l.Moeda = f.MOEDA->AsString();
    l.Movimento = f.MOVIMENTO->AsString();
    l.Observacoes = f.OBSERVACOES->AsString();
    l.Documento = f.DOCUMENTO->AsString();
    l.DemonstrativoBoleto = f.BOLETO_DEMONSTRATIVO->AsString();
    // Kept as variants so that a null sale stays null in the copies; novaParcela tests for it.
    l.VendaID = f.VENDA_ID->Value();
    l.VendaNumero = f.VENDA_NUMERO->Value();
    l.OperacaoPropriaID = f.OPERACAO_PROPRIA_ID->AsString();
    l.OperacaoPropriaNome = f.OPERACAO_PROPRIA_NOME->AsString();
    l.Tipo = f.Tipo();
    // Without a partial payment the values are not divided: an entry of 100.00 with a Quantidade
    // of 2 ends as three entries of 100.00. In a partial one both values are the balance.
    l.ValorOriginal = FParcial ? FSaldoPagamento : f.VALOR->AsCurrency();
    l.ValorFinal = FParcial ? FSaldoPagamento : f.VALOR_FINAL->AsCurrency();
}

void TFinanceiroParcelas::novaParcela(int n)
{
    TDmFinanceiro& f = FFinanceiro;
    const TLancamento& l = FLancamento;
    // From here the module's fields belong to the new entry, so what is known of the original
    // comes from the snapshot.
    f.cdsFinanceiro->Append();
    f.STATUS_PAGAMENTO->setAsInteger(spParcelado);
    // An empty text is written as null, since the snapshot no longer tells the two apart.
    const auto texto = [](TField* campo, const QString& valor) {
        if (valor.isEmpty())
            campo->Clear();
        else
            campo->setAsString(valor);
    };
    const std::pair<TField*, const QString*> copiados[] = {{f.NUMERO, &l.Numero},
                                                           {f.EMPRESA_ID, &l.EmpresaID},
                                                           {f.EMPRESA_NOME, &l.EmpresaNome},
                                                           {f.PESSOA_ID, &l.PessoaID},
                                                           {f.PESSOA_NOME, &l.PessoaNome},
                                                           {f.RAZAO_SOCIAL, &l.RazaoSocial},
                                                           {f.CONTA_ID, &l.ContaID},
                                                           {f.CONTA_DESCRICAO, &l.ContaDescricao},
                                                           {f.MOEDA, &l.Moeda},
                                                           {f.MOVIMENTO, &l.Movimento},
                                                           {f.OBSERVACOES, &l.Observacoes},
                                                           {f.DOCUMENTO, &l.Documento},
                                                           {f.BOLETO_DEMONSTRATIVO, &l.DemonstrativoBoleto}};
    for (const auto& [campo, valor] : copiados)
        texto(campo, *valor);
    // Numbered as the first one is ("16-1", "16-2"...), not all with the bare number; an entry
    // that was an instalment already keeps its number for the new ones.
    if (!l.Numero.isEmpty() && !l.Numero.contains(u'-'))
        f.NUMERO->setAsString(u"%1-%2"_s.arg(l.Numero).arg(n));
    // The value's own rule would make the final value follow it: both are the
    // snapshot's.
    TDataSetHelper::DefinirValorSemEventos({f.VALOR}, QVariant::fromValue(l.ValorOriginal));
    f.VALOR_FINAL->setAsCurrency(l.ValorFinal);
    f.VENDA_ID->setValue(l.VendaID);
    f.VENDA_NUMERO->setValue(l.VendaNumero);
    // The id is copied only for an entry without a sale, the name in both cases.
    if (l.VendaID.isNull() || !l.VendaID.isValid())
        texto(f.OPERACAO_PROPRIA_ID, l.OperacaoPropriaID);
    texto(f.OPERACAO_PROPRIA_NOME, l.OperacaoPropriaNome);
    f.TIPO->setAsString(FinanceiroConsts::CodigoTipo(l.Tipo));
    // Due dates are counted from the first one, not from the previous instalment: number 2 falls
    // one period later, number 3 two. The balance of a partial payment keeps the original due
    // date.
    f.VENCIMENTO->setAsDate(FParcial ? l.Vencimento
                                     : TDateUtilsZinvo::GerarDataPeriodo(FPeriodicidade, n - 1, l.Vencimento));
    if (FDadosParcelamento.UsarDataVencimento)
        f.EMISSAO->setAsDate(f.VENCIMENTO->AsDate());
    f.DESCRICAO->setAsString(l.Descricao + u" %1/%2"_s.arg(n).arg(FTotalParcelas));
    TDmFinanceiroCategoriaClient& c = *f.Categorias();
    if (!c.cds->Active())
        c.cds->OpenEmpty();
    for (const TCategoria& categoria : FCategorias) {
        c.Adicionar(categoria.CategoriaID, categoria.Descricao, coManual, categoria.Valor);
        c.cds->Post();
    }
    // Shares rounded one by one can miss the total: three lines of 10.00, with a balance of 10.00
    // out of 30.00, give 3.33 each, or 9.99. Ajustar gets the instalment's value to settle such a
    // difference.
    if (FParcial)
        TArredondamentoCategorias::Ajustar(c, f.VALOR->AsCurrency());
    // Percentages are relative, so they are copied unchanged even when the instalment is only the
    // balance.
    for (const TCentroCusto& cc : FCentrosCusto) {
        f.cdsFinanceiroCentroCusto->Append();
        f.CC_CENTRO_CUSTO_ID->setAsString(cc.ID);
        f.CC_PERCENTUAL->setAsFloat(cc.Percentual);
        f.cdsFinanceiroCentroCusto->Post();
    }
    for (const TRateio& r : FRateios) {
        f.cdsFinanceiroRateio->Append();
        f.RT_EMPRESA_ID->setAsString(r.EmpresaID);
        f.RT_EMPRESA->setAsString(r.Empresa);
        f.RT_PERCENTUAL->setAsFloat(r.Percentual);
        f.cdsFinanceiroRateio->Post();
    }
    f.cdsFinanceiro->Post();
}

void TFinanceiroParcelas::marcarPontoDeRetorno()
{
    TDmFinanceiro& f = FFinanceiro;
    // A dataset that novaParcela starts to write must join this list, or desfazer would leave its
    // lines behind.
    FPontosRetorno.Marcar({f.cdsFinanceiro, f.Categorias()->cds, f.Movimentacoes()->cds, f.cdsFinanceiroCentroCusto,
                           f.cdsFinanceiroRateio});
}

void TFinanceiroParcelas::gravar()
{
    try {
        // When this raises, the changes since the last mark are undone before the error goes on.
        // After a good save the mark moves forward, so that a later undo does not touch what is
        // already saved.
        GravarFinanceiroOuRecusar(FFinanceiro, QString::fromUtf8(MensagemFalhaGravacao));
    } catch (...) {
        desfazer();
        throw;
    }
    marcarPontoDeRetorno();
}

// What this run wrote goes; what the user typed before it stays, to be saved again.
void TFinanceiroParcelas::desfazer() { FPontosRetorno.Desfazer(); }
