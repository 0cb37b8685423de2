/*
 * Turns one CVC statement line at a time into a row of the statement module and, where the receipt
 * has no sale yet, into a product and a sale. Importar fills the row first and asks
 * ICVCImportacaoUtils for persons, product and sale. TCVCImportacaoVenda then reads payer, dates
 * and amounts back from that same row, so the row must be filled before a sale is registered.
 * TCVCImportacaoProduto looks products up in a shared lookup module and saves a missing one at
 * once, through a module of its own.
 */
#include "imports/CVCExtratoImportacao.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "data/ValidationError.h"
#include "imports/CVCImportacaoArquivoNF.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/CVCUtils.h"
#include "imports/DmExtratoCVC.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/RegistrosVenda.h"

#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QDateTime cvcDataHora(const QString& Texto)
{
    const QDateTime data = TBaseCVCImportacaoHelper::LerDataHora(Texto);
    if (!data.isValid())
        throw EConvertError(u"'%1' não é uma data válida."_s.arg(Texto));
    return data;
}

} // namespace

TCVCExtratoImportacao::TCVCExtratoImportacao(TDmExtratoCVC& Extrato, TDmCVCImportacaoArquivoNF& ImportacaoArquivoNF,
                                             ICVCImportacaoUtils& Utils)
    : FExtrato(Extrato), FImportacaoArquivoNF(ImportacaoArquivoNF), FUtils(Utils)
{
}

Currency TCVCExtratoImportacao::Valor(const TCVCExtratoImportacaoHelper& Linha, const QString& Coluna)
{
    return Currency::parse(Linha.GetValue(Coluna).trimmed()).value_or(Currency());
}

// Unlike Valor, an empty or malformed text throws here. Callers therefore test an optional column
// for empty text first; CD_TIPO_MOVIMENTO is read without that test and so must be present in
// every line.
int TCVCExtratoImportacao::Inteiro(const TCVCExtratoImportacaoHelper& Linha, const QString& Coluna)
{
    const QString texto = Linha.GetValue(Coluna);
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(u"'%1' não é um valor inteiro válido."_s.arg(texto));
    return v;
}

void TCVCExtratoImportacao::Importar(const TCVCExtratoImportacaoHelper& Linha)
{
    TDmExtratoCVC& e = FExtrato;
    const QDate lancamento = Linha.DataLancamento();
    // A movement exactly 60 days old passes without a question, one of 61 days asks. Without a
    // handler nothing is asked and the line is imported. A refusal aborts before the Append, so no
    // row is left begun.
    if (lancamento < e.DataAtual().addDays(-DiasRetroativos) && e.OnConfirmarImportacaoRetroativa &&
        !e.OnConfirmarImportacaoRetroativa(
            u"Existem movimentos retroativos com mais de %1 dias. Confirma a importação?"_s.arg(DiasRetroativos)))
        throw EAbort(QString());

    const int versao = Linha.Versao();
    // The row stays in insert state until the Post at the end, since the person, product and sale
    // steps in between add their ids to it.
    e.cdsCVCExtrato->Append();
    e.IMPORTADO->setAsString(u"1"_s);
    if (const QString t = Linha.GetValue(u"DT_CANCELAMENTO"_s); !t.isEmpty())
        e.DATA_CANCELAMENTO->setAsDateTime(cvcDataHora(t));
    e.NUMERO_RECIBO->setAsString(Linha.GetValue(u"NR_RECIBO"_s));
    e.DATA_MOVIMENTACAO->setAsDate(lancamento);
    if (const QString t = Linha.GetValue(u"DT_RESERVA"_s); !t.isEmpty())
        e.DATA_VENDA->setAsDateTime(cvcDataHora(t));
    e.TIPO_MOVIMENTO_ID->setAsInteger(Inteiro(Linha, u"CD_TIPO_MOVIMENTO"_s));
    if (!Linha.GetValue(u"CD_TIPO_VENDA"_s).isEmpty())
        e.TIPO_VENDA_ID->setAsInteger(Inteiro(Linha, u"CD_TIPO_VENDA"_s));
    e.CODIGO_EXTRATO->setAsString(Linha.GetValue(u"CD_EXTRATO"_s));
    const std::pair<TField*, const char*> valores[] = {
        {e.TOTAL_LANCAMENTOS, "VL_LANCAMENTO"}, {e.TOTAL_TAXAS, "VL_TAXA"},
        {e.TOTAL_DESCONTOS, "VL_DESCONTO"},     {e.TOTAL_ABATIMENTOS, "VL_ABATIMENTO"},
        {e.COMISSAO_CALCULADA, "VL_COMIS_CALCULADA"}, {e.COMISSAO_RETIDA, "VL_COMIS_RETIDA"},
        {e.DEPOSITO, "VL_DEPOSITO"},            {e.OPFAX, "VL_OPFAX"},
        {e.SALDO, "VL_SALDO"}};
    for (const auto& [campo, coluna] : valores)
        campo->setAsCurrency(Valor(Linha, QString::fromLatin1(coluna)));
    e.PRODUTO->setAsString(Linha.GetValue(u"DS_PRODUTO"_s));
    // ObterProduto uses the same fallback, so the row and the product registered for it carry the
    // same name. A line with only one of the two columns empty does not take it.
    if (versao == 3 && Linha.GetValue(u"CD_PRODUTO"_s).isEmpty() && Linha.GetValue(u"DS_PRODUTO"_s).isEmpty())
        e.PRODUTO->setAsString(u"Fácil Internacional"_s);
    if (versao >= 2)
        e.NOME_PACOTE->setAsString(Linha.GetValue(u"DS_ROTEIRO"_s));
    if (const QString t = Linha.GetValue(u"DT_EMBARQUE"_s); !t.isEmpty())
        e.DATA_EMBARQUE->setAsDate(TBaseCVCImportacaoHelper::ConverterData(t));
    if (const QString t = Linha.GetValue(u"DT_RETORNO"_s); !t.isEmpty())
        e.DATA_RETORNO->setAsDate(TBaseCVCImportacaoHelper::ConverterData(t));
    // The seller's code is passed on as text, while the intermediary's below must be a whole
    // number or the line fails.
    if (const QString c = Linha.GetValue(u"CD_PESSOA_VENDEDOR"_s); !c.isEmpty())
        e.VENDEDOR_ID->setAsString(FUtils.ObterVendedorID(c));
    if (!Linha.GetValue(u"CD_PESSOA_INTERMEDIARIO"_s).isEmpty())
        e.INTERMEDIARIO_ID->setAsString(FUtils.ObterIntermediarioID(Inteiro(Linha, u"CD_PESSOA_INTERMEDIARIO"_s)));
    if (!Linha.GetValue(u"CD_PESSOA_CONTRATANTE"_s).isEmpty())
        e.CONTRATANTE_ID->setAsString(FUtils.ObterContratanteID(Linha));
    if (versao == 3)
        e.COMISSAO_INTERMEDIARIO->setAsCurrency(Valor(Linha, u"VL_COMIS_INTERMEDIARIO"_s));

    const int tipo = e.TIPO_MOVIMENTO_ID->AsInteger();
    const bool cadastrada = FUtils.VendaCadastrada(e.NUMERO_RECIBO->AsString());
    // Type 12 does not register a sale: it is linked when its receipt already has one and
    // otherwise stays a plain row.
    if (cadastrada && tipo == 12)
        e.VincularVenda();
    // Type 0 counts as a sale only when DT_RESERVA filled DATA_VENDA; types 1 and 2 count with or
    // without it. A type 0 line without a reservation date thus gets its row but no sale from
    // here.
    const bool registraVenda = (tipo == 0 && !e.DATA_VENDA->IsNull()) || tipo == 1 || tipo == 2;
    if (registraVenda && !cadastrada) {
        // The product comes first because the sale line needs its supply ids. The sale's ids and
        // situation go into the row before it is posted; TCVCExtratoFechadorVendas later picks the
        // sales to close by these fields.
        const TDadosVenda venda = FUtils.CadastrarVenda(ObterProduto(Linha), Linha);
        e.VENDA_ID->setAsString(venda.ID);
        e.VENDAS_PRODUTOS_ID->setAsString(venda.VendasProdutosID);
        e.SITUACAO->setAsString(venda.Situacao);
        FImportacaoArquivoNF.VincularAoProdutoDaVenda(e.NUMERO_RECIBO->AsString(), venda.VendasProdutosID);
    }
    e.cdsCVCExtrato->Post();
}

// The file version decides how the product is found: version 3 by its own code, version 2 by
// telling ticket sales from the rest by their exact description. Other lines share one general
// product with a fixed id.
TProdutoCVC TCVCExtratoImportacao::ObterProduto(const TCVCExtratoImportacaoHelper& Linha)
{
    const int versao = Linha.Versao();
    if (versao == 3) {
        QString codigo = Linha.GetValue(u"CD_PRODUTO"_s);
        QString nome = Linha.GetValue(u"DS_PRODUTO"_s);
        if (codigo.isEmpty() && nome.isEmpty()) {
            codigo = u"9"_s;
            nome = u"Fácil Internacional"_s;
        }
        bool ok = false;
        const int numero = codigo.trimmed().toInt(&ok);
        // An empty code beside a filled description, or a code such as "12A", stops the line with
        // an error naming the receipt. Blanks around the number are accepted.
        if (!ok || !std::any_of(codigo.begin(), codigo.end(), [](QChar c) { return c.isDigit(); }))
            throw EValidationError(TCVCUtils::MensagemArquivoExtratoInvalido(
                u"O Recibo %1 não possui código de produto."_s.arg(Linha.GetValue(u"NR_RECIBO"_s))));
        return FUtils.ObterProduto(numero, nome);
    }
    if (versao == 2 && Linha.GetValue(u"DS_PRODUTO"_s) == u"VENDA DE BILHETE"_s)
        return FUtils.CadastrarProdutoCVC(QString::fromLatin1(ProdutoCVCAereo), u"Produto CVC - Aéreo"_s);
    return FUtils.CadastrarProdutoCVC(QString::fromLatin1(ProdutoCVC), u"Produto CVC"_s);
}

TCVCImportacaoProduto::TCVCImportacaoProduto(TDmProduto& ProdutoLookup, const QString& PessoaCVCID)
    : FProdutoLookup(ProdutoLookup), FPessoaCVCID(PessoaCVCID)
{
}

// Resultado reads the record the lookup stands on, so the product must be located again after it
// is registered. That second search also catches a registration that did not reach the lookup.
TProdutoCVC TCVCImportacaoProduto::ObterProduto(int CodigoProdutoCVC, const QString& Descricao)
{
    if (!FProdutoLookup.cdsProduto->Active())
        FProdutoLookup.OpenLookups();
    if (!FProdutoLookup.LocalizarPorCodigoCVC(CodigoProdutoCVC)) {
        Cadastrar(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(), Descricao, CodigoProdutoCVC);
        if (!FProdutoLookup.LocalizarPorCodigoCVC(CodigoProdutoCVC))
            throw Exception(u"Produto CVC de código %1 (%2) não encontrado após o cadastro."_s.arg(CodigoProdutoCVC)
                                .arg(Descricao));
    }
    return Resultado();
}

// Here the id is fixed by the caller, so repeated calls find the same product instead of creating
// another. The -1 leaves CODIGO_CVC unset; a code of 0 would be stored.
TProdutoCVC TCVCImportacaoProduto::CadastrarProdutoCVC(const QString& ProdutoID, const QString& Nome)
{
    if (!FProdutoLookup.cdsProduto->Active())
        FProdutoLookup.OpenLookups();
    if (!FProdutoLookup.cdsProduto->Locate(u"ID"_s, ProdutoID)) {
        Cadastrar(ProdutoID, Nome, -1);
        if (!FProdutoLookup.cdsProduto->Locate(u"ID"_s, ProdutoID))
            throw Exception(u"Produto %1 não encontrado após o cadastro."_s.arg(Nome));
    }
    return Resultado();
}

// Works in a separate product module, so the shared lookup is not put into edit, and saves
// immediately instead of waiting for the statement. The result of ApplyUpdates is not examined
// here: both callers search for the product afterwards and throw when it is absent.
void TCVCImportacaoProduto::Cadastrar(const QString& ProdutoID, const QString& Nome, int CodigoCVC)
{
    std::unique_ptr<TDmProduto> dm(TCustomDM::Criar<TDmProduto>());
    TQueryDataSet& produto = *dm->cdsProduto;
    produto.OpenEmpty();
    produto.Append();
    dm->ID->setAsString(ProdutoID);
    dm->NOME->setAsString(Nome);
    dm->SISTEMA->setAsString(u"1"_s);
    dm->TIPO->setAsString(u"CV"_s);
    dm->PASSAGEIROS->setAsString(u"0"_s);
    if (CodigoCVC >= 0)
        dm->CODIGO_CVC->setAsInteger(CodigoCVC);
    // The CVC person goes in as supplier together with the product, because Resultado fails for a
    // product without it.
    dm->Fornecedor()->Adicionar(FPessoaCVCID, QString());
    dm->Fornecedor()->cdsFornecedor->Post();
    produto.Post();
    produto.ApplyUpdates(0);
    TRefresher::Instance().Refresh(produto.ProviderName());
    // The shared lookup may not follow the notice (closed, or not subscribed): read it again.
    if (!FProdutoLookup.cdsProduto->Locate(u"ID"_s, ProdutoID)) {
        FProdutoLookup.cdsProduto->Close();
        FProdutoLookup.cdsProduto->Open();
    }
}

TProdutoCVC TCVCImportacaoProduto::Resultado()
{
    TDmFornecedorClient& fornecedor = *FProdutoLookup.Fornecedor();
    const QString produto = FProdutoLookup.ID->AsString();
    if (!fornecedor.cdsFornecedor->Active())
        FProdutoLookup.cdsProduto->FetchDetail(fornecedor.cdsFornecedor);
    // The suppliers already loaded may be older than a product just registered, so a miss fetches
    // them once more before it counts as an error.
    if (!fornecedor.LocalizarPessoa(produto, FPessoaCVCID)) {
        FProdutoLookup.cdsProduto->FetchDetail(fornecedor.cdsFornecedor);
        DBHELPERS_ASSERT(fornecedor.LocalizarPessoa(produto, FPessoaCVCID),
                         u"O produto %1 não tem a pessoa CVC como fornecedor."_s.arg(produto));
    }
    return {produto, fornecedor.FORNECIMENTO_ID->AsString(), fornecedor.FORNECEDOR_ID->AsString()};
}

TCVCImportacaoVenda::TCVCImportacaoVenda(TDmExtratoCVC& Extrato, TDmBaseVendaClient& Venda)
    : FExtrato(Extrato), FVenda(Venda)
{
}

// Expects the statement row to be filled and still current. The line's dates and values are set in
// a fixed order, since later fields are checked against or totalled from earlier ones; the
// payments come last because they need the final total.
TDadosVenda TCVCImportacaoVenda::CadastrarVenda(const TProdutoCVC& Produto, const TCVCExtratoImportacaoHelper& Extrato)
{
    TDmExtratoCVC& e = FExtrato;
    TDmBaseVendaClient& v = FVenda;
    v.cdsVendas->Append();
    v.PAGANTE_ID->setAsString(e.CONTRATANTE_ID->AsString());
    v.VENDEDOR_ID->setAsString(e.VENDEDOR_ID->AsString());
    v.cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).setAsString(e.INTERMEDIARIO_ID->AsString());
    // The sale takes the movement date, not the reservation date that the row keeps in DATA_VENDA.
    v.DATA_VENDA->setAsDate(e.DATA_MOVIMENTACAO->AsDate());

    v.AdicionarProduto(Produto.ProdutoID);
    TQueryDataSet& vp = *v.cdsVendasProdutos;
    const auto campo = [&vp](const char* nome) -> TField& { return vp.FieldByName(QString::fromLatin1(nome)); };
    campo("FORNECIMENTO_ID").setAsString(Produto.FornecimentoID);
    campo("FORNECEDOR_ID").setAsString(Produto.FornecedorID);
    campo("DOCUMENTO").setAsString(e.NUMERO_RECIBO->AsString());
    if (!e.DATA_EMBARQUE->IsNull())
        campo("DATA_INICIO").setAsDate(e.DATA_EMBARQUE->AsDate());
    if (!e.DATA_RETORNO->IsNull())
        campo("DATA_FIM").setAsDate(e.DATA_RETORNO->AsDate());
    // The start must be settled before the end is compared with it. Without a boarding date the
    // issue date stands in; an end before the start is moved up to it, so boarding on the 10th
    // with a return on the 8th gives the 10th for both.
    if (campo("DATA_INICIO").IsNull())
        campo("DATA_INICIO").setAsDate(campo("DATA_EMISSAO").AsDate());
    if (!campo("DATA_FIM").IsNull() && campo("DATA_FIM").AsDate() < campo("DATA_INICIO").AsDate())
        campo("DATA_FIM").setAsDate(campo("DATA_INICIO").AsDate());
    // Version 1 rows get no NOME_PACOTE in Importar, so the product's description serves as the
    // package name.
    campo("NOME_PACOTE").setAsString(Extrato.Versao() == 1 ? e.PRODUTO->AsString()
                                                             : Extrato.GetValue(u"DS_ROTEIRO"_s));
    // The unit value and the unit fees share one rule, which totals the whole line: it runs once,
    // on the second of them.
    TDataSetHelper::DefinirValorSemEventos(
        {&campo("VALOR_UNITARIO")},
        QVariant::fromValue(e.TOTAL_LANCAMENTOS->AsCurrency() - (e.TOTAL_DESCONTOS->AsCurrency() + e.TOTAL_TAXAS->AsCurrency())));
    // Must follow the unit value, as this assignment is the one that runs the totals. With
    // launches of 1000, discounts of 50 and fees of 120, the unit value is 1000 - (50 + 120) = 830
    // and the 120 goes in here.
    campo("TAXAS_UNITARIO").setAsCurrency(e.TOTAL_TAXAS->AsCurrency());
    // No rebate on a line without one (both currencies zero) changes nothing the totals just gave.
    const Currency abatimento = e.TOTAL_ABATIMENTOS->AsCurrency();
    if (!abatimento.isZero() || !campo("ABATIMENTOS").AsCurrency().isZero() ||
        !campo("ABATIMENTOS_MOEDA_ORIGEM").AsCurrency().isZero())
        campo("ABATIMENTOS").setAsCurrency(abatimento);
    campo("VALOR_COMISSAO").setAsCurrency(e.COMISSAO_CALCULADA->AsCurrency());
    campo("VALOR_COMISSAO_INTERMEDIARIO").setAsCurrency(e.COMISSAO_INTERMEDIARIO->AsCurrency());
    // A receipt without passengers leaves DESCRICAO as it was.
    const auto passageiros = e.PassageirosPorRecibo().constFind(e.NUMERO_RECIBO->AsString());
    if (passageiros != e.PassageirosPorRecibo().cend() && !passageiros->isEmpty())
        campo("DESCRICAO").setAsString(*passageiros);
    vp.Post();

    const QString linha = v.VP_VENDAS_PRODUTOS_ID->AsString();
    const Currency total = campo("VALOR_TOTAL").AsCurrency();
    // What is neither deposited nor retained was paid to CVC itself: a total of 1000 with a
    // deposit of 300, retained commission of 100 and OPFAX of 50 leaves 550. Deposit and
    // commission count with their sign, OPFAX only when positive.
    Currency restante = total - e.DEPOSITO->AsCurrency() - e.COMISSAO_RETIDA->AsCurrency();
    if (e.OPFAX->AsCurrency() > Currency())
        restante -= e.OPFAX->AsCurrency();
    // Negative deductions can push the remainder above the total: a deposit of -200 on 1000 gives
    // 1200, and no payment is made. A remainder below zero, such as -200 from a deposit of 1200,
    // does go in as a payment.
    if (!restante.isZero() && !(restante > total))
        TCVCImportacaoVenda::PagarDiretoNaCVC(v, linha, restante);
    if (e.COMISSAO_RETIDA->AsCurrency() > Currency())
        v.AdicionarPagamentoRetidoIntermediario({TProdutoPagamento(linha, e.COMISSAO_RETIDA->AsCurrency(), Currency())});
    return {v.ID->AsString(), linha, v.SITUACAO->AsString()};
}

// Takes the sale module as a parameter and touches no member, so it also serves sales other than
// the one being imported.
void TCVCImportacaoVenda::PagarDiretoNaCVC(TDmBaseVendaClient& Venda, const QString& VendasProdutosID, Currency Valor)
{
    TQueryDataSet& pagamento = *Venda.DadosPagamento()->cds;
    if (!pagamento.Active())
        pagamento.OpenEmpty();
    // Each call adds its own details row, which is still in insert state when the payment is
    // added.
    pagamento.Append();
    pagamento.FieldByName(u"DETALHES"_s).setAsString(u"Direto na CVC"_s);
    Venda.AdicionarPagamentoOutrosFornecedor({TProdutoPagamento(VendasProdutosID, Valor, Currency())});
}
