/*
 * Collects what a debit authorisation prints into one row of FDados plus a list of passengers.
 * Configurar does the work: it insists on a single payment, opens a private copy of that payment,
 * asks the print's questions and then fills the row from card, products, values and payer.
 * ConfigurarPagamento narrows the client rows to one id and runs the same path. The questions must
 * come before the card and the values, because their answers reach those steps through members.
 * Small local structs undo temporary changes in their destructors, so a cancelled print is cleaned
 * up like a finished one.
 */
#include "payments/AutorizacaoDebito.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/StringHelperEx.h"
#include "payments/DmAutorizacaoDebito.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/PessoaDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/FormatadorNumeroCartaoCredito.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// In a debug build the assertion stops the program here; in a release build it compiles to nothing
// and the exception carries the message. The line number is the caller's, passed as __LINE__.
[[noreturn]] void falhar(const QString& texto, int linha)
{
    Q_ASSERT_X(false, "TAutorizacaoDebito", qPrintable(texto));
    throw EAssertionFailed(u"%1 (AutorizacaoDebito.cpp, line %2)"_s.arg(texto).arg(linha));
}

// Empties a record that held a card, whatever happens to the print.
struct TEsvaziarCartao
{
    TDmCartaoCredito& cartao;
    // The handler found before LerCartao installs its own, which chains to it.
    decltype(TDataSet::OnNewRecord) aoInserir;
    ~TEsvaziarCartao()
    {
        TQueryDataSet& ds = *cartao.cdsCartaoCredito;
        // A card copied from the payment is appended but never posted, so it is still being
        // inserted here and is dropped instead of saved.
        if (ds.State() == TDataSetState::dsInsert || ds.State() == TDataSetState::dsEdit)
            ds.Cancel();
        ds.Close();
        // Puts the saved handler back, so later inserts into this record no longer get the random
        // ids made for the print.
        ds.OnNewRecord = aoInserir;
        cartao.setImprimindoAutorizacaoDebito(false);
    }
};

} // namespace

// PagamentosCliente() is dereferenced at once, so it must not be null, and the sale must outlive
// this object: both are kept as references.
TAutorizacaoDebito::TAutorizacaoDebito(TDmBaseVendaClient& Venda)
    : FVenda(Venda), FFinanceiroCliente(*Venda.PagamentosCliente())
{
    FDados.reset(TCustomDM::Criar<TDmAutorizacaoDebito>());
    FCartaoCredito.reset(TCustomDM::Criar<TDmCartaoCredito>());
    // The sale's own payment record may be in use by its editor: the print reads a copy of the
    // row over the same connection.
    FPagamento.reset(TCustomDM::Criar<TDmFinanceiroItemPagamento>());
    FPagamento->cds->setClientConnection(Venda.DadosPagamento()->cds->ClientConnection());
}

// Defined here because the header only forward-declares the data modules, and unique_ptr needs
// their complete types to delete them.
TAutorizacaoDebito::~TAutorizacaoDebito() = default;

// Splits a value into instalments. 1000 in 4 with a first one of 100 gives Valor 900, Parcelas 3
// and ValorParcela 300; without a first one, 900 in 3 stays 900, 3 and 300. Valor and Parcelas
// therefore describe only what remains after the first instalment.
TAutorizacaoDebito::TValores TAutorizacaoDebito::CalcularValores(Currency Valor, int Parcelas, Currency PrimeiraParcela)
{
    TValores v;
    v.Valor = Valor;
    v.Parcelas = std::max(1, Parcelas);
    if (PrimeiraParcela > Currency()) {
        v.ValorPrimeiraParcela = PrimeiraParcela;
        v.Valor = Valor - PrimeiraParcela;
        // The count is the divisor: a single instalment with a first one apart still counts one.
        v.Parcelas = std::max(1, v.Parcelas - 1);
    }
    // Parcelas is at least 1 on both paths, so this never divides by zero.
    v.ValorParcela = v.Valor / static_cast<int64_t>(v.Parcelas);
    return v;
}

void TAutorizacaoDebito::Configurar()
{
    TDmAutorizacaoDebito& d = *FDados;
    d.Limpar();
    // This row stays in insertion until the Post at the end; the steps in between write straight
    // into it. If one of them throws, the row is not posted.
    d.cdsDados->Append();

    const auto pagamentos = FVenda.PagamentosAutorizacaoDebito();
    // No payment and several payments fail alike, as the form has room for one card.
    if (pagamentos.size() != 1)
        falhar(u"A autorização de débito precisa de exatamente um pagamento em cartão ao fornecedor (%1)."_s
                   .arg(pagamentos.size()),
               __LINE__);
    TDmVendaFinanceiroCliente& fc = FFinanceiroCliente;
    // Besides checking that the row exists, this moves the client rows to it. The value, supplier,
    // payer and information read later come from this current row.
    if (!fc.cds->Locate(u"id"_s, pagamentos.front().ID))
        falhar(u"Pagamento %1 não encontrado."_s.arg(pagamentos.front().ID), __LINE__);
    FProdutos = FVenda.ProdutosVinculadosAoPagamento(fc.ids->AsString());

    TDmFinanceiroItemPagamento& pagamento = *FPagamento;
    // Runs on every exit, an abort included, so the copy of the payment does not stay open and its
    // condition does not carry over to the next print.
    struct TFecharPagamento
    {
        TQueryDataSet& ds;
        ~TFecharPagamento()
        {
            ds.Close();
            ds.ClearConditions();
        }
    } fecharPagamento{*pagamento.cds};
    pagamento.cds->Close();
    pagamento.cds->ClearConditions();
    pagamento.cds->AddCondition(pagamento.FINANCEIRO_ITEM_PAGAMENTO_ID, qcEqual,
                                fc.financeiro_item_pagamento_id->AsString());
    pagamento.cds->Open();

    // Has to precede LerCartao and preencherValores: it sets the security code, the masking choice
    // and the first instalment they use.
    configurarImpressao();

    d.VENDA_NUMERO->setAsInteger(FVenda.NUMERO->AsInteger());
    d.EMPRESA_ID->setAsString(FVenda.EMPRESA_ID->AsString());
    // The sale's payer name is a starting value; PreencherDadosPagante replaces it when the
    // payment names its own payer.
    d.NOME_RAZAO_SOCIAL->setAsString(FVenda.cdsVendas->FieldByName(u"PAGANTE_NOME"_s).AsString());

    LerCartao();
    LerDadosProdutos();
    preencherValores();
    PreencherDadosPagante();
    d.cdsDados->Post();
}

void TAutorizacaoDebito::ConfigurarPagamento(const QString& PagamentoID)
{
    TQueryDataSet& linhas = *FFinanceiroCliente.cds;
    TField& id = *FFinanceiroCliente.id;
    // The row is remembered by id, since a position would not survive the change of filter.
    const QString atual = linhas.IsEmpty() ? QString() : id.AsString();
    const QString filtro = linhas.Filter();
    const bool filtrado = linhas.Filtered();
    const auto aoFiltrar = linhas.OnFilterRecord;
    struct TRestaurar
    {
        TQueryDataSet& ds;
        QString filtro;
        bool filtrado;
        decltype(linhas.OnFilterRecord) aoFiltrar;
        QString atual;
        ~TRestaurar()
        {
            // Filtering is off while the handler and the text are replaced, then returns to its
            // former state. Locate comes last so that it searches the rows as the caller had them.
            ds.setFiltered(false);
            ds.OnFilterRecord = aoFiltrar;
            ds.setFilter(filtro);
            ds.setFiltered(filtrado);
            if (!atual.isEmpty())
                ds.Locate(u"id"_s, atual);
        }
    } restaurar{linhas, filtro, filtrado, aoFiltrar, atual};
    linhas.setFiltered(false);
    linhas.setFilter(QString());
    // Shows only the wanted row, so that the sale finds exactly one payment. The earlier filter
    // text is cleared first, as it could hide that row.
    linhas.OnFilterRecord = [&id, PagamentoID](TDataSet&, bool& aceitar) { aceitar = id.AsString() == PagamentoID; };
    linhas.setFiltered(true);
    Configurar();
}

void TAutorizacaoDebito::configurarImpressao()
{
    TDmFinanceiroItemPagamento& pagamento = *FPagamento;
    TConfigAutorizacaoDebito config;
    config.SolicitarCodigoSeguranca = true;
    // A first instalment can only differ when there is more than one.
    config.SolicitarValorParcelas = pagamento.PARCELAS->AsInteger() > 1;
    // The total is that of the whole payment, while the information line shows the client row's
    // own value, which is also the one preencherValores divides.
    config.ValorTotal = pagamento.VALOR->AsCurrency();
    config.Informacoes = TStringHelperEx::Format(
        u"%s - %m"_s, {FFinanceiroCliente.informacoes->AsString(), FFinanceiroCliente.valor->AsCurrency()});
    TDadosAutorizacaoDebito dados;
    // Without a callback the defaults stand: no security code, no first instalment and an unmasked
    // number.
    if (FOnConfigurarImpressao)
        FOnConfigurarImpressao(config, dados);
    FCodigoSeguranca = dados.CodigoSeguranca;
    FValorPrimeiraParcela = dados.ValorPrimeiraParcela;
    FDados->FMascararNumeroCartao = dados.MascararNumeroCartao;
}

void TAutorizacaoDebito::LerCartao()
{
    TDmFinanceiroItemPagamento& pagamento = *FPagamento;
    TDmCartaoCredito& c = *FCartaoCredito;
    TQueryDataSet& cartao = *c.cdsCartaoCredito;
    // Declared before the first change to the card record, so that each later exit, by return or
    // exception, empties it.
    TEsvaziarCartao esvaziar{c, cartao.OnNewRecord};
    c.setImprimindoAutorizacaoDebito(true);
    cartao.Close();
    cartao.OpenEmpty();
    // A card of nobody: a new id as its person, never saved.
    cartao.OnNewRecord = [&c, anterior = esvaziar.aoInserir](TDataSet& ds) {
        if (anterior)
            anterior(ds);
        c.ID->setAsString(NovoGUID());
        c.PESSOA_ID->setAsString(NovoGUID());
    };
    QString codigo;
    const QString numero = pagamento.cds->FieldByName(u"NUMERO"_s).AsString();
    if (numero.trimmed().isEmpty()) {
        // The clerk types the card for this print (the card form inserts it); cancelling ends it.
        if (!FOnSolicitarDadosCartao)
            throw EAbort(QString());
        FOnSolicitarDadosCartao(c);
        // The callback may leave the card in insertion, in which case it is posted here. If
        // nothing was inserted the record is empty, which counts as a cancellation.
        if (cartao.State() == TDataSetState::dsInsert)
            cartao.Post();
        if (cartao.IsEmpty())
            throw EAbort(QString());
        codigo = c.CVV->AsString();
    } else {
        cartao.Append();
        c.NUMERO->setAsString(numero);
        c.VALIDADE->setValue(pagamento.cds->FieldByName(u"VALIDADE"_s).Value());
        c.NOME->setAsString(pagamento.cds->FieldByName(u"NOME"_s).AsString());
        c.OPERADORA->setAsString(pagamento.cds->FieldByName(u"OPERADORA"_s).AsString());
        // A stored card takes the code from the print's questions; a typed card brings its own in
        // CVV.
        codigo = FCodigoSeguranca;
    }

    TDmAutorizacaoDebito& d = *FDados;
    // The card must be copied now, because the record is emptied when this method returns.
    const QString operadora = c.OPERADORA->AsString();
    d.OPERADORA_CARTAO->setAsString(operadora);
    d.TITULAR_CARTAO->setAsString(c.NOME->AsString());
    d.NUMERO_CARTAO->setAsString(d.FMascararNumeroCartao
                                     ? TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(operadora, c.NUMERO->AsString())
                                     : TFormatadorNumeroCartaoCredito::Formatar(operadora, c.NUMERO->AsString()));
    d.CVV_CARTAO->setAsString(codigo);
    d.VALIDADE_CARTAO->setValue(c.VALIDADE->Value());
}

void TAutorizacaoDebito::LerDadosProdutos()
{
    TDmAutorizacaoDebito& d = *FDados;
    TQueryDataSet& produtos = *FVenda.cdsVendasProdutos;
    TDmPassageiroVenda& passageiros = *FVenda.Produto()->FPassageiro;
    QStringList fornecedores;
    // The products' filter is lifted during the loop, since it could hide products linked to this
    // payment. A linked id that is still not found is skipped.
    TDataSetHelper::ExecutarSemFiltro(produtos, [&] {
        for (const QString& id : std::as_const(FProdutos)) {
            if (!produtos.Locate(FVenda.VP_VENDAS_PRODUTOS_ID->FieldName(), id))
                continue;
            const QString fornecedor = produtos.FieldByName(u"FORNECEDOR"_s).AsString();
            // Repeated names are dropped and first-seen order is kept: products from A, B and A
            // print as "A/B".
            if (!fornecedor.isEmpty() && !fornecedores.contains(fornecedor))
                fornecedores << fornecedor;
            TDataSetHelper::ForEach(*passageiros.cds, [&] {
                d.cdsPassageiros->Append();
                d.PASSAGEIRO_NOME->setAsString(passageiros.PASSAGEIRO_NOME->AsString());
                d.cdsPassageiros->Post();
            });
        }
    });
    d.FORNECEDORES->setAsString(fornecedores.join(u'/'));
    d.REPRESENTANTE->setAsString(FFinanceiroCliente.fornecedor_nome->AsString());
}

void TAutorizacaoDebito::preencherValores()
{
    TDmAutorizacaoDebito& d = *FDados;
    const TValores v = CalcularValores(FFinanceiroCliente.valor->AsCurrency(),
                                       FPagamento->PARCELAS->AsInteger(), FValorPrimeiraParcela);
    d.PARCELAS->setAsInteger(v.Parcelas);
    d.VALOR->setAsCurrency(v.Valor);
    // Without a first instalment the field is left unset instead of being written as zero.
    if (v.ValorPrimeiraParcela > Currency())
        d.VALOR_PRIMEIRA_PARCELA->setAsCurrency(v.ValorPrimeiraParcela);
    d.VALOR_PARCELA->setAsCurrency(v.ValorParcela);
}

void TAutorizacaoDebito::PreencherDadosPagante()
{
    const QString pagante = FFinanceiroCliente.pagante_id->AsString();
    // With no payer on the row, the sale's payer name stays and document and phone are not filled.
    if (pagante.isEmpty())
        return;
    TDmAutorizacaoDebito& d = *FDados;
    TDmPessoaClient::UsarPessoa(pagante, [&d](TDmPessoaClient& p) {
        d.NOME_RAZAO_SOCIAL->setAsString(p.NOME->AsString());
        d.CPF_CNPJ->setAsString(p.IsPessoaFisica() ? p.CPF->AsString() : p.CNPJ->AsString());
        d.TELEFONE->setAsString(p.Telefones());
    });
}
