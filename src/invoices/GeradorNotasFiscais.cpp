/*
 * Proposes invoices for sold products: a rule decides which of supplier, representative and payer
 * are invoiced and which fields make up each amount. Gerar loads the invoices of the listed
 * products, while AtualizarNFsVenda redoes the unsaved ones of a single sale. Both load the takers
 * together and run gerarTodas, which walks the product rows. Sums kept per product and taker type
 * reduce each new invoice to what is not yet covered. The current row and part live in members, so
 * the steps depend on their order; new invoices are posted but not applied.
 */
#include "invoices/GeradorNotasFiscais.h"

#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "sales/BaseVendaDataClient.h"

#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString ErroRegraNaoEncontrada = u"Regra para a geração das notas fiscais não encontrada."_s;

// A parameter that does not exist counts as off.
bool gnfParametro(const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    return GetParamManager().HasParam(n) && GetParamManager().GetParamValue(n).toBool();
}

// Keeps the order of first appearance; a missing field, null, blank or repeated id adds nothing.
void gnfAdicionarId(QStringList& ids, QSet<QString>& vistos, const TField* campo)
{
    if (!campo || campo->IsNull())
        return;
    const QString id = campo->AsString().trimmed();
    if (!id.isEmpty() && !vistos.contains(id)) {
        vistos.insert(id);
        ids << id;
    }
}

// dd/MM/yyyy without a locale's formatter: every invoice prints one or two.
QString gnfData(const QDate& d)
{
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    // An invalid date reads as year 0 and goes this way too, where toString gives empty text.
    if (ano < 1 || ano > 9999)
        return d.toString(u"dd/MM/yyyy"_s);
    char texto[11];
    // Fills n places from the right with leading zeros: digitos(3, 7, 2) writes '7' at position 4
    // and '0' at position 3.
    const auto digitos = [&texto](int pos, int valor, int n) {
        for (int i = n - 1; i >= 0; --i, valor /= 10)
            texto[pos + i] = char('0' + valor % 10);
    };
    digitos(0, dia, 2);
    texto[2] = '/';
    digitos(3, mes, 2);
    texto[5] = '/';
    digitos(6, ano, 4);
    return QString::fromLatin1(texto, 10);
}

} // namespace

// Puts both modules in import mode and lends the invoice module this object's person cache; the
// destructor takes both back. The two modules are held by reference and must outlive the
// generator.
TGeradorNotasFiscais::TGeradorNotasFiscais(TDmVendasPorProduto& Produto, TDmNotaFiscal& NotaFiscal)
    : FProduto(Produto), FNotaFiscal(NotaFiscal)
{
    FRegraNotaFiscal = GetLookup().Obter<TDmRegraNotaFiscal>();
    if (!FRegraNotaFiscal->cds->Active())
        FRegraNotaFiscal->OpenLookups();
    // Created without an owner, so the destructor deletes it.
    FTomador = TCustomDM::Criar<TDmPessoaClient>();
    const TQueryDataSet& vp = *FProduto.cdsVendasProdutos;
    FDocumento = &vp.FieldByName(u"DOCUMENTO"_s);
    FNomeProduto = &vp.FieldByName(u"PRODUTO"_s);
    FNomePacote = &vp.FieldByName(u"NOME_PACOTE"_s);
    FPassageiros = &vp.FieldByName(u"PASSAGEIROS"_s);
    FVendaNumero = &vp.FieldByName(u"VENDA_NUMERO"_s);
    FProduto.BeginImport();
    FNotaFiscal.setCachePessoas(FTomador);
    FNotaFiscal.setFiltrarEmpresaLogada(false);
    FNotaFiscal.BeginImport();
    TVendaCamposReceitaDesconto::CarregarLista(FCamposReceitaDesconto);
    FDeveGerarNotaZerada = false;
}

TGeradorNotasFiscais::~TGeradorNotasFiscais()
{
    FNotaFiscal.EndImport();
    FProduto.EndImport();
    // The invoice module lets go of the person cache before it is deleted, so it is not left with
    // a dangling pointer.
    FNotaFiscal.setCachePessoas(nullptr);
    delete FTomador;
}

// Keeps only the first of the comma-separated names; when there are more, a fixed suffix stands
// for the others. Blank text stays empty.
QString TGeradorNotasFiscais::TextoPassageiros(const QString& Passageiros)
{
    const QString texto = Passageiros.trimmed();
    if (texto.isEmpty())
        return {};
    const QStringList nomes = texto.split(u',');
    if (nomes.size() > 1)
        return u"%1 %2"_s.arg(nomes.first(), u" e ACTE"_s);
    return nomes.first();
}

// From 1 to 5 March 2024 this gives "01/03/2024 a 05/03/2024"; an end that is invalid or equal to
// the start leaves the start date alone.
QString TGeradorNotasFiscais::TextoPeriodo(const QDate& Inicio, const QDate& Fim)
{
    const QString inicio = Inicio.isValid() ? gnfData(Inicio) : QString();
    if (Fim.isValid() && Fim != Inicio)
        return inicio + u" a "_s + gnfData(Fim);
    return inicio;
}

// Errors collect under the current product's key, one per line, so a failing part does not hide
// the message of an earlier one.
void TGeradorNotasFiscais::adicionarErro(const QString& Erro)
{
    auto& erros = FProduto.Erros();
    const QString id = FProduto.VENDAS_PRODUTOS_ID->AsString();
    const QString atual = erros.value(id);
    erros.insert(id, atual.trimmed().isEmpty() ? Erro : atual + u"\r\n"_s + Erro);
}

const TGeradorNotasFiscais::TRegraLida& TGeradorNotasFiscais::localizarRegra()
{
    return localizarRegra(FProduto.PRODUTO_ID->AsString(), FProduto.FORNECEDOR_ID->AsString(),
                          FProduto.REPRESENTANTE_ID->AsString(), FProduto.PAGANTE_ID->AsString());
}

// Searches the rules once per combination of ids and answers repeats from FRegrasLidas. The
// reference points into that cache, so use or copy it before another lookup adds an entry.
const TGeradorNotasFiscais::TRegraLida& TGeradorNotasFiscais::localizarRegra(const QString& Produto,
                                                                           const QString& Fornecedor,
                                                                           const QString& Representante,
                                                                           const QString& Pagante)
{
    TDmRegraNotaFiscal::TParametros p;
    p.Produto = Produto;
    p.Fornecedor = Fornecedor;
    p.ExisteRepresentante = !Representante.trimmed().isEmpty();
    p.Representante = Representante;
    p.Pagante = Pagante;
    // The separator keeps neighbouring ids apart: without it "1" with "23" and "12" with "3" would
    // share a key.
    const QString chave = p.Produto + u'\x1f' + p.Fornecedor + u'\x1f' + (p.ExisteRepresentante ? u'1' : u'0') + u'\x1f' +
                          p.Representante + u'\x1f' + p.Pagante;
    auto lida = FRegrasLidas.find(chave);
    if (lida != FRegrasLidas.end())
        return *lida;
    TRegraLida r;
    TDmRegraNotaFiscal& regra = *FRegraNotaFiscal;
    // A search that finds nothing is cached too, with Encontrada false, so the same combination is
    // not searched again.
    r.Encontrada = regra.LocalizarRegra(p);
    if (r.Encontrada) {
        r.ID = regra.REGRA_NOTA_FISCAL_ID->AsString();
        r.Descricao = regra.DESCRICAO->AsString();
        r.Fornecedor = regra.REGRA_FORNECEDOR->AsString().trimmed();
        r.Representante = regra.REGRA_REPRESENTANTE->AsString().trimmed();
        r.Pagante = regra.REGRA_PAGANTE->AsString().trimmed();
        r.FornecedorTomador = regra.FORNECEDOR_TOMADOR_ID->AsString().trimmed();
        r.RepresentanteTomador = regra.REPRESENTANTE_TOMADOR_ID->AsString().trimmed();
        r.PaganteTomador = regra.PAGANTE_TOMADOR_ID->AsString().trimmed();
    }
    return *FRegrasLidas.insert(chave, r);
}

// Prepares two things before generation: the rule of each product row, and one query with the
// people who may be invoiced. These are the row's own supplier, representative and payer plus the
// fixed takers named by its rule.
void TGeradorNotasFiscais::carregarTomadores()
{
    QStringList ids;
    QSet<QString> vistos;
    const auto adicionar = [&](const QString& valor) {
        const QString id = valor.trimmed();
        if (!id.isEmpty() && !vistos.contains(id)) {
            vistos.insert(id);
            ids << id;
        }
    };
    // Read row by row without moving the cursor: no scroll, no calculated fields.
    TQueryDataSet& ds = *FProduto.cdsVendasProdutos;
    // Settles an open edit first, since the rows are then read directly by position.
    if (!ds.IsEmpty())
        ds.CheckBrowseMode();
    const auto valor = [&ds](int linha, const TField* campo) { return ds.valueAt(linha, *campo).toString(); };
    FRegraProduto.clear();
    QSet<QString> repetidos;
    FRegraProduto.reserve(ds.RecordCount());
    for (int linha = 0; linha < ds.RecordCount(); ++linha) {
        const QString fornecedor = valor(linha, FProduto.FORNECEDOR_ID);
        const QString representante = valor(linha, FProduto.REPRESENTANTE_ID);
        const QString pagante = valor(linha, FProduto.PAGANTE_ID);
        adicionar(fornecedor);
        adicionar(representante);
        adicionar(pagante);
        const TRegraLida& regra = localizarRegra(valor(linha, FProduto.PRODUTO_ID), fornecedor, representante, pagante);
        // A key met twice (not a saved row's) is looked up again on its own row.
        const QString produto = valor(linha, FProduto.VENDAS_PRODUTOS_ID);
        if (!repetidos.contains(produto) && !FRegraProduto.contains(produto))
            FRegraProduto.insert(produto, regra);
        else if (!repetidos.contains(produto)) {
            // Remembered so that a third row with the same key does not put a rule back.
            repetidos.insert(produto);
            FRegraProduto.remove(produto);
        }
        if (regra.Encontrada)
            for (const QString* id : {&regra.PaganteTomador, &regra.FornecedorTomador, &regra.RepresentanteTomador})
                adicionar(*id);
    }
    TQueryDataSet& pessoas = *FTomador->cdsPessoa;
    FLinhaTomador.clear();
    pessoas.Close();
    pessoas.ClearConditions();
    // With no ids there is nothing to query, but the dataset still has to be open for the searches
    // that follow.
    if (ids.isEmpty()) {
        pessoas.OpenEmpty();
        return;
    }
    pessoas.AddCondition(FTomador->PESSOA_ID, ids);
    pessoas.Open();
    // The tax rows of the loaded people are fetched here together, ready for the retention check
    // of each invoice.
    pessoas.FetchAllDetails({FTomador->ProdutoImposto()->cds}, false);
    // Every invoice finds its taker here, twice: ordered by the key, each is a binary search.
    pessoas.setIndexFieldNames(FTomador->PESSOA_ID->FieldName());
    // Read once ordered; each invoice then goes straight to its taker's row.
    FLinhaTomador.reserve(pessoas.RecordCount());
    // Rows count from 0 here while RecNo counts from 1, so row 0 is stored as 1.
    for (int linha = 0; linha < pessoas.RecordCount(); ++linha)
        FLinhaTomador.insert(pessoas.valueAt(linha, *FTomador->PESSOA_ID).toString(), linha + 1);
}

// Goes to the taker's stored row and accepts it only if the key there matches; otherwise it falls
// back to the search by key.
void TGeradorNotasFiscais::posicionarTomador(const QString& ID)
{
    TQueryDataSet& pessoas = *FTomador->cdsPessoa;
    const auto linha = FLinhaTomador.constFind(ID);
    if (linha != FLinhaTomador.cend() && *linha <= pessoas.RecordCount()) {
        // A product's parts often share their taker: the row may be the current one already.
        if (pessoas.RecNo() != *linha)
            pessoas.setRecNo(*linha);
        if (FTomador->PESSOA_ID->AsString() == ID)
            return;
    }
    // An id written otherwise, or rows that moved: the search by key, which also reports a taker
    // not loaded.
    pessoas.FindRecordByPK(ID);
}

// Generates for the listed products on top of the invoices they already have. Stored invoices are
// loaded first, because their sums decide how much is left to invoice.
void TGeradorNotasFiscais::Gerar(const QStringList& ListaIDsGerar)
{
    FListaIDsGerar = ListaIDsGerar;
    FRegrasLidas.clear();
    TQueryDataSet& nf = *FNotaFiscal.cdsNotaFiscal;
    nf.Close();
    nf.ClearConditions();
    nf.AddCondition(FNotaFiscal.VENDAS_PRODUTOS_ID, FListaIDsGerar);
    // Cancelled invoices stay out, so their amounts count as not invoiced and can be proposed
    // again.
    nf.AddCondition(FNotaFiscal.SITUACAO, qcNotEqual, QString::fromLatin1(SituacaoNF::Cancelada));
    nf.Open();
    nf.FetchAllDetails(true);
    // The item dataset must be open even when no invoice was found, as new items are appended to
    // it.
    if (!FNotaFiscal.cdsNotaFiscalItem->Active())
        FNotaFiscal.cdsNotaFiscalItem->OpenEmpty();

    FNotasGeradas = 0;
    FProduto.BeginImport();
    TQueryDataSet& ds = *FProduto.cdsVendasProdutos;
    // Sort order and import mode are given back on both the normal and the failing path.
    const auto terminar = [&] {
        ds.setIndexFieldNames(QString());
        FProduto.EndImport();
    };
    try {
        ConfigurarProgresso(u"Processando"_s, int(FListaIDsGerar.size()) - 1, 0);
        carregarTomadores();
        // Read once from the server, so the invoices of one run carry the same generation time.
        FDataGeracao = TDmBaseVendaClient::DataHoraServidor();
        ds.setIndexFieldNames(u"DATA_VENDA;VENDA_NUMERO"_s);
        gerarTodas();
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
}

// Builds the sums by product and taker type in one pass over the unfiltered invoices, so later
// parts need no search of the invoice dataset.
void TGeradorNotasFiscais::indexarNotas()
{
    FNotasProduto.clear();
    // This pointer leads into the sums just cleared and must not be used until gerarTodas sets it
    // again.
    FNotasAtual = nullptr;
    TQueryDataSet& nf = *FNotaFiscal.cdsNotaFiscal;
    if (!nf.Active())
        return;
    TDataSetHelper::ExecutarSemFiltro(nf, [&] {
        TDataSetHelper::ForEach(nf, [&] {
            contarNota(FNotaFiscal.VENDAS_PRODUTOS_ID->AsString(), FNotaFiscal.TIPO_TOMADOR->AsString(),
                       FNotaFiscal.VALOR_TOTAL->AsCurrency());
        });
    });
}

// Adds one invoice to the count and total of its taker type and to the product's total. It serves
// both the first pass and each newly posted invoice, so a later part sees what an earlier one
// added.
void TGeradorNotasFiscais::contarNota(const QString& Produto, const QString& Tipo, Currency Valor)
{
    TNotasProduto& notas = FNotasAtual && Produto == FProdutoAtual ? *FNotasAtual : FNotasProduto[Produto];
    TSomaNotas& tipo = notas.tipo(Tipo);
    ++tipo.Quantidade;
    tipo.Total = tipo.Total + Valor;
    notas.Total = notas.Total + Valor;
}

// Finds the sum for a taker type and adds a zero one if absent. Use the reference before another
// type is added, since growing the list may move its entries.
TGeradorNotasFiscais::TSomaNotas& TGeradorNotasFiscais::TNotasProduto::tipo(const QString& Tipo)
{
    for (TSomaNotas& s : PorTipo)
        if (s.Tipo == Tipo)
            return s;
    PorTipo.push_back({Tipo, 0, Currency()});
    return PorTipo.back();
}

// Adds nothing: a type without invoices gives null.
const TGeradorNotasFiscais::TSomaNotas* TGeradorNotasFiscais::TNotasProduto::tipo(const QString& Tipo) const
{
    for (const TSomaNotas& s : PorTipo)
        if (s.Tipo == Tipo)
            return &s;
    return nullptr;
}

// Walks the products in the dataset's current order and filter. The members for the current row
// are filled before gerarNotasProduto, which reads them instead of the fields, and the services
// value is written once the row's parts are done.
void TGeradorNotasFiscais::gerarTodas()
{
    indexarNotas();
    // The settings stay as they are for the whole run.
    TDmNotaFiscal::TParametrosFixos parametros(FNotaFiscal);
    FUsarDataVenda = gnfParametro("NFUsarDataVenda");
    FDataEmbarque = gnfParametro("EmitirNFsMasterDataEmbarque");
    FModeloItem = FNotaFiscal.Parametros().DescricaoItem;
    TQueryDataSet& ds = *FProduto.cdsVendasProdutos;
    // The rows are edited during the walk, so the sort fields must not change here;
    // atualizarValorServicos writes only the services value.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        FProdutoAtual = FProduto.VENDAS_PRODUTOS_ID->AsString();
        // No other product's sums are added while this row is worked: the reference holds.
        FNotasAtual = &FNotasProduto[FProdutoAtual];
        FEmpresaAtual = FProduto.EMPRESA_ID->AsString();
        FCodigoProdutoAtual = FProduto.PRODUTO_ID->AsString();
        FDocumentoAtual = FDocumento->AsString();
        // Makes the first invoice of this product build the item text anew instead of taking the
        // previous product's.
        FDescricaoItemLida = false;
        gerarNotasProduto();
        atualizarValorServicos();
        ++FNotasGeradas;
        Progresso(FNotasGeradas);
    }
}

// Narrows the products to one sale, removes its unsaved invoices and generates again. Saved
// invoices stay and still count in the sums, so only the difference is proposed.
void TGeradorNotasFiscais::AtualizarNFsVenda(const QString& VendaID)
{
    TQueryDataSet& ds = *FProduto.cdsVendasProdutos;
    const QString filtro = ds.Filter();
    FNotasGeradas = 0;
    // Rules are read afresh, so changes made since the last run are taken up.
    FRegrasLidas.clear();
    FProduto.BeginImport();
    ds.setFilterDetails(false);
    const auto terminar = [&] {
        // The caller's filter text returns, and filtering is switched on again only if there was
        // one.
        ds.setFilter(filtro);
        ds.setFiltered(!filtro.isEmpty());
        ds.setIndexFieldNames(QString());
        ds.setFilterDetails(true);
        FProduto.EndImport();
    };
    try {
        ds.SetFilter(FProduto.VENDAS_ID, fcEqual, VendaID);
        QStringList ids;
        QSet<QString> vistos;
        TDataSetHelper::ForEach(ds, [&] { gnfAdicionarId(ids, vistos, FProduto.VENDAS_PRODUTOS_ID); });
        TQueryDataSet& nf = *FNotaFiscal.cdsNotaFiscal;
        TDataSetHelper::ExecutarSemFiltro(nf, [&] {
            // Deletes one match and searches again until none is left, because a delete moves the
            // cursor. A null CADASTRADO_EM marks the invoices not yet saved.
            for (const QString& id : std::as_const(ids))
                while (TDataSetHelper::LocalizarPor(nf, [&] {
                    return FNotaFiscal.VENDAS_PRODUTOS_ID->AsString() == id && FNotaFiscal.CADASTRADO_EM->IsNull();
                })) {
                    // The log entries go first, while the row still gives their invoice key.
                    FNotaFiscal.RemoverLogsNota(FNotaFiscal.NOTA_FISCAL_ID->AsString());
                    nf.Delete();
                }
        });
        FDataGeracao = TDmBaseVendaClient::DataHoraServidor();
        // Comes after the sale filter is set, so only this sale's rows are read for rules and
        // takers.
        carregarTomadores();
        gerarTodas();
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
}

// Creates up to three invoices for the current product, in the order supplier, representative,
// payer. A part is skipped when the rule lists no fields for it; with no rule at all the product
// only gets an error.
void TGeradorNotasFiscais::gerarNotasProduto()
{
    // A copy: the parts below may read other rules into the cache.
    const auto lida = FRegraProduto.constFind(FProdutoAtual);
    // Products whose key was met more than once have no stored rule and are looked up from the ids
    // of the current row.
    const TRegraLida r = lida != FRegraProduto.cend() ? *lida : localizarRegra();
    if (!r.Encontrada) {
        adicionarErro(ErroRegraNaoEncontrada);
        return;
    }
    const auto passo = [&](TTipoTomador tipo, TField* padrao, const QString& fixo, const QString& campos) {
        prepararRegra(tipo, padrao->AsString(), fixo, campos);
        // Set after prepararRegra, which may replace the whole of FRegra with a cached copy.
        FRegra.ID = r.ID;
        FRegra.Descricao = r.Descricao;
        gerarNotaFiscal();
    };
    if (!r.Fornecedor.isEmpty())
        passo(TTipoTomador::ttFornecedor, FProduto.FORNECEDOR_ID, r.FornecedorTomador, r.Fornecedor);
    // This part also needs a representative on the product, even when the rule names a fixed
    // taker.
    if (!FProduto.REPRESENTANTE_ID->AsString().trimmed().isEmpty() && !r.Representante.isEmpty())
        passo(TTipoTomador::ttRepresentante, FProduto.REPRESENTANTE_ID, r.RepresentanteTomador, r.Representante);
    if (!r.Pagante.isEmpty())
        passo(TTipoTomador::ttPagante, FProduto.PAGANTE_ID, r.PaganteTomador, r.Pagante);
}

// Fills FRegra for one part: the split field list, its formula text, and the revenue and discount
// columns to sum. The result is cached under the field list as written in the rule.
void TGeradorNotasFiscais::prepararRegra(TTipoTomador Tipo, const QString& TomadorPadrao, const QString& TomadorFixo,
                                         const QString& Campos)
{
    // Many parts share their fields: what the fields give is worked out once per run.
    const auto preparada = FPartesPreparadas.constFind(Campos);
    if (preparada != FPartesPreparadas.cend()) {
        // The rest is set below and by the caller.
        FRegra = *preparada;
    } else {
        // "A; B;" gives "A" and "B": empty pieces are dropped and spaces trimmed, so the names
        // match the ids compared in localizarCampos.
        FRegra.Campos = Campos.split(u';', Qt::SkipEmptyParts);
        for (QString& c : FRegra.Campos)
            c = c.trimmed();
        FRegra.Formula = TVendaCamposReceitaDesconto::ExpressaoNumerica(
            FRegraNotaFiscal->ListaCamposReceita(FRegra.Campos), FRegraNotaFiscal->ListaCamposDesconto(FRegra.Campos));
        FRegra.CamposAusentes.clear();
        localizarCampos(TDmRegraNotaFiscal::CamposReceitaNotaFiscal(), FRegra.Receitas);
        localizarCampos(TDmRegraNotaFiscal::CamposDescontoNotaFiscal(), FRegra.Descontos);
        FPartesPreparadas.insert(Campos, FRegra);
    }
    FRegra.NFComplementar = false;
    FRegra.TipoTomador = Tipo;
    // A taker fixed by the rule takes the place of the product's own.
    FRegra.Tomador = TomadorFixo.isEmpty() ? TomadorPadrao : TomadorFixo;
}

// Collects the columns that are both in the given list and named by the rule. Called once for
// revenues and once for discounts, it adds missing columns to the same CamposAusentes, so that
// list is cleared before the first call.
void TGeradorNotasFiscais::localizarCampos(const QStringList& Sinal, std::vector<const TField*>& Campos)
{
    Campos.clear();
    const TQueryDataSet& ds = *FProduto.cdsVendasProdutos;
    for (const TCampo& c : std::as_const(FCamposReceitaDesconto)) {
        if (!Sinal.contains(c.ID) || !FRegra.Campos.contains(c.ID))
            continue;
        if (const TField* f = ds.FindField(c.FieldName))
            Campos.push_back(f);
        else
            FRegra.CamposAusentes
                << u"Não foi possível localizar o campo %1, verifique se o cadastro da Regra da Nota Fiscal esta "
                   u"conforme desejado e tente novamente.\r\nSe o problema persistir entre em contato com o suporte."_s
                       .arg(c.DisplayLabel);
    }
}

Currency TGeradorNotasFiscais::somar(const std::vector<const TField*>& Campos)
{
    Currency soma;
    // A null value counts as nothing.
    for (const TField* f : Campos)
        if (!f->IsNull())
            soma = soma + f->AsCurrency();
    return soma;
}

// Works out what is still to be invoiced. Revenues of 120 less discounts of 20 give 100; with 60
// already invoiced to this taker type, a complementary invoice of 40 remains. With 130 already
// invoiced the result is -30, a negative complement.
void TGeradorNotasFiscais::calcularValorTotalNfAtual()
{
    FErrosNota << FRegra.CamposAusentes;
    FValorTotalNFAtual = somar(FRegra.Receitas) - somar(FRegra.Descontos);
    // The const access picks the search that adds no entry, so asking about a type leaves the sums
    // unchanged.
    const TSomaNotas* it = std::as_const(*FNotasAtual).tipo(TNotaFiscalTipoTomador::TipoTomador(FRegra.TipoTomador));
    if (!it || it->Quantidade == 0)
        return;
    FRegra.NFComplementar = true;
    FValorTotalNFAtual = FValorTotalNFAtual - it->Total;
}

// The texts depend only on rule id, description and formula, so they are built once per
// combination and shared by the invoices that use it.
const TGeradorNotasFiscais::TTextosRegra& TGeradorNotasFiscais::textosRegra()
{
    const QString chave = FRegra.ID + u'\x1f' + FRegra.Descricao + u'\x1f' + FRegra.Formula;
    const auto lidos = FTextosRegra.constFind(chave);
    if (lidos != FTextosRegra.cend())
        return *lidos;
    TTextosRegra t;
    t.Formula = u"Cálculo: %1"_s.arg(FRegra.Formula);
    t.FormulaComplementar = u"(Nota Fiscal complementar) Cálculo: %1"_s.arg(FRegra.Formula);
    t.Log = u"Nota Fiscal gerada utilizando a regra: %1.\r\nO valor do serviço foi definido pela fórmula: %2."_s.arg(
        FRegra.Descricao, FRegra.Formula);
    return *FTextosRegra.insert(chave, t);
}

// Creates one invoice with a single item for the part held in FRegra. A validation error takes the
// invoice back and is noted on the product, so the run goes on; other exceptions pass through and
// end it.
void TGeradorNotasFiscais::gerarNotaFiscal()
{
    FErrosNota.clear();
    calcularValorTotalNfAtual();
    // A complement of zero is never created. A first invoice of zero needs FDeveGerarNotaZerada,
    // which the constructor sets to false.
    if (FValorTotalNFAtual == Currency() && (FRegra.NFComplementar || !FDeveGerarNotaZerada))
        return;
    // The invoice module uses this same person cache, so the taker is made current before the
    // invoice's fields are filled.
    posicionarTomador(FRegra.Tomador);

    TQueryDataSet& nf = *FNotaFiscal.cdsNotaFiscal;
    TQueryDataSet& item = *FNotaFiscal.cdsNotaFiscalItem;
    // Taken before the appends, so that a failure can bring both datasets back to this state.
    FNFSavePoint = nf.SavePoint();
    FNFItemSavePoint = item.SavePoint();
    TDmVendasPorProduto& p = FProduto;
    QString notaID;
    try {
        // Held in an optional so it can end before the block does: the reset below releases it
        // once the item is posted. If an exception comes first, leaving the block releases it.
        std::optional<TDmNotaFiscal::TAdiarImpostos> adiar(std::in_place, FNotaFiscal);
        nf.Append();
        notaID = FNotaFiscal.NOTA_FISCAL_ID->AsString();
        FNotaFiscal.EMPRESA_ID->setAsString(FEmpresaAtual);
        FNotaFiscal.REGRA_ID->setAsString(FRegra.ID);
        FNotaFiscal.GERADO_EM->setAsDateTime(FDataGeracao);
        FNotaFiscal.PESSOA_ID->setAsString(FRegra.Tomador);
        FNotaFiscal.TIPO_TOMADOR->setAsString(TNotaFiscalTipoTomador::TipoTomador(FRegra.TipoTomador));
        FNotaFiscal.REGRA_DESCRICAO->setAsString(FRegra.Descricao);
        const TTextosRegra& textos = textosRegra();
        FNotaFiscal.REGRA_FORMULA->setAsString(FRegra.NFComplementar ? textos.FormulaComplementar : textos.Formula);
        FNotaFiscal.GravarLogDescricaoRegra(textos.Log);
        FNotaFiscal.VENDAS_PRODUTOS_ID->setAsString(FProdutoAtual);
        FNotaFiscal.DOCUMENTO->setAsString(FDocumentoAtual);
        TDmPessoaProdutoImpostoClient& impostos = *FTomador->ProdutoImposto();
        // The supply check of the retention does not apply to invoices: no supply is given.
        if (impostos.PossuiRetencao(FRegra.Tomador, FCodigoProdutoAtual, QString())) {
            FNotaFiscal.PERCENTUAL_PIS->setAsCurrency(impostos.cds->FieldByName(u"PIS_TX_DURAV_NACIONAL"_s).AsCurrency());
            FNotaFiscal.PERCENTUAL_COFINS->setAsCurrency(
                impostos.cds->FieldByName(u"COFINS_TX_DURAV_NACIONAL"_s).AsCurrency());
            FNotaFiscal.PERCENTUAL_IR->setAsCurrency(impostos.cds->FieldByName(u"IR_TX_DURAV_NACIONAL"_s).AsCurrency());
            FNotaFiscal.PERCENTUAL_CSLL->setAsCurrency(impostos.cds->FieldByName(u"CSLL_TX_DURAV_NACIONAL"_s).AsCurrency());
        }
        if (FUsarDataVenda)
            FNotaFiscal.DATA_EMISSAO->setAsDate(p.DATA_VENDA->AsDate());
        // When both settings are on, the start date wins because it is written last.
        if (FDataEmbarque)
            FNotaFiscal.DATA_EMISSAO->setAsDate(p.DATA_INICIO->AsDate());
        if (!FErrosNota.isEmpty())
            FNotaFiscal.AdicionarErro(FErrosNota.join(u"\r\n"_s), false);

        item.Append();
        // The text is the product row's: its parts' invoices share it.
        if (!FDescricaoItemLida) {
            FDescricaoItemAtual = TNotaFiscalUtils::DescricaoItem(
                FModeloItem, FNomeProduto->AsString(), FDocumentoAtual, FNomePacote->AsString(),
                TextoPassageiros(FPassageiros->AsString()),
                TextoPeriodo(p.DATA_INICIO->AsDate(), p.DATA_FIM->IsNull() ? QDate() : p.DATA_FIM->AsDate()),
                FVendaNumero->AsString(), p.VALOR_TOTAL->DisplayText());
            FDescricaoItemLida = true;
        }
        FNotaFiscal.ITEM_DESCRICAO->setAsString(FDescricaoItemAtual);
        FNotaFiscal.ITEM_VALOR_TOTAL->setAsCurrency(FValorTotalNFAtual);
        FNotaFiscal.ITEM_VALOR_TOTAL_SERVICO->setAsCurrency(p.VALOR_TOTAL->AsCurrency());
        item.Post();
        // Released before the total is read, and before the invoice itself is posted.
        adiar.reset();
        // Read before the post: a filtered invoice view may leave the new row.
        const Currency valor = FNotaFiscal.VALOR_TOTAL->AsCurrency();
        const QString tipo = FNotaFiscal.TIPO_TOMADOR->AsString();
        nf.Post();
        // Counted only after the post succeeds, so a rejected invoice does not reduce the parts
        // that follow.
        contarNota(FProdutoAtual, tipo, valor);
    } catch (const EValidationError& e) {
        // The open edits are cancelled before the save points are restored, item first and then
        // its invoice.
        item.Cancel();
        nf.Cancel();
        // The rule's log entry was written before the failure and is removed by the key kept in
        // notaID.
        FNotaFiscal.RemoverLogsNota(notaID);
        item.setSavePoint(FNFItemSavePoint);
        nf.setSavePoint(FNFSavePoint);
        adicionarErro(e.message());
        return;
    }
    // An invoice can be posted and still be invalid: it stays in the dataset and its errors are
    // copied to the product.
    if (!FNotaFiscal.IsValida())
        adicionarErro(FNotaFiscal.ERROS->AsString());
}

// Writes the sum of the product's invoices over all taker types, earlier ones included, to its
// row.
void TGeradorNotasFiscais::atualizarValorServicos()
{
    const Currency total = FNotasAtual->Total;
    // A negative sum leaves the former value in place, while zero is written.
    if (total < Currency())
        return;
    TQueryDataSet& ds = *FProduto.cdsVendasProdutos;
    ds.Edit();
    FProduto.GERADOR_NF_VALOR_SERVICOS->setAsCurrency(total);
    ds.Post();
}
