// Proposals for 5,000 sold products over 500 rules and 2,000 takers, by the generator on the
// invoice module (takers and earlier invoices fetched from the tests' local server), against a
// hand-written loop that computes the same values and appends the same rows to plain datasets,
// in the same run.
#include "BenchLocalServer.h"
#include "BenchRatios.h"
#include "NotasFiscaisServerTest.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "data/ZinvoLib.h"
#include "invoices/GeradorNotasFiscais.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/DmLogClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaCamposReceitaDesconto.h"

#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Product i takes supplier i % 2000 and payer i % 500, so each rule serves ten products. Both
// parts of a product are above zero, which gives two invoices for each, 10 000 in the hand loop.
constexpr int kProdutos = 5000;
constexpr int kRegras = 500;
constexpr int kTomadores = 2000;
constexpr double kRazaoMaxima = 3.0;

// Prepares the database for both sides: the takers, one rule for each of the first kRegras takers
// as payer, and the ids the products are built from. The test fixture is driven by hand through
// SetUp and TearDown, so TestBody has nothing to do.
class TAmbiente : public TNotasFiscaisServerTest
{
public:
    void TestBody() override {}
    void Iniciar()
    {
        SetUp();
        registrarVendas();
        // Clears rules left by a run that did not reach its end. Their ids are computed from i, so
        // the insert below produces the same ones each time.
        Terminar(false);
        // The md5 of a fixed text cast to uuid gives the same id on each run. Terminar does not
        // delete the takers, so a later run finds them in place and ON CONFLICT DO NOTHING skips
        // them.
        executarDemo("INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo) SELECT md5('bench-gnf-' || i)::uuid::text, "
                     "'Tomador ' || i, 'Tomador ' || i, 'F' FROM generate_series(1, " +
                     QByteArray::number(kTomadores) + ") AS i ON CONFLICT DO NOTHING");
        // Rule i covers the one product and payer i, from 1 to 500. The supplier's part is
        // ValorComissao and the payer's is a list of two fields separated by a semicolon.
        executarDemo("INSERT INTO regra_nota_fiscal (regra_nota_fiscal_id, descricao, produto_id, pagante_id, "
                     "existe_representante, regra_fornecedor, regra_pagante) SELECT md5('bench-gnf-regra-' || i)::uuid::text, "
                     "'Bench ' || i, md5('vpp-demo-produto-CV')::uuid::text, md5('bench-gnf-' || i)::uuid::text, false, "
                     "'ValorComissao', 'TaxaCCDU;TaxaDU' FROM generate_series(1, " +
                     QByteArray::number(kRegras) + ") AS i");
        // The hand loop reads the rules through the shared lookup, so the reload has to follow the
        // inserts.
        recarregarRegras();
        produto = valorDemo("SELECT md5('vpp-demo-produto-CV')::uuid::text");
        empresa = GetParamManager().CompanyID().toString();
        // Appended in order of i, so taker i sits at pessoas[i - 1] and the first kRegras entries
        // are the rules' payers.
        for (int i = 1; i <= kTomadores; ++i)
            pessoas << valorDemo("SELECT md5('bench-gnf-" + QByteArray::number(i) + "')::uuid::text");
    }
    // With fim false only the rules are deleted, which lets Iniciar use this as a cleanup while
    // the fixture stays up. With true the rules are also reloaded and then the fixture is closed.
    void Terminar(bool fim = true)
    {
        executarDemo("DELETE FROM regra_nota_fiscal WHERE descricao LIKE 'Bench %'");
        if (fim) {
            recarregarRegras();
            TearDown();
        }
    }

    // The sold products, in memory, each paying with one of the rules' payers.
    std::unique_ptr<TDmVendasPorProduto> produtos(QStringList& ids) const
    {
        // ids is appended to and not cleared, so callers pass an empty list. Row 2600, for
        // example, gets supplier pessoas[600], payer pessoas[100], the sale date 17 December 2026
        // (2600 % 19 = 16), number 102600 and a commission of 13 (10 + 2600 % 7).
        auto dm = std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
        TQueryDataSet& ds = *dm->cdsVendasProdutos;
        ds.OpenEmpty();
        for (int i = 0; i < kProdutos; ++i) {
            ds.Append();
            const QString id = u"bench-gnf-vp-%1"_s.arg(i);
            ids << id;
            dm->VENDAS_PRODUTOS_ID->setAsString(id);
            dm->EMPRESA_ID->setAsString(empresa);
            dm->PRODUTO_ID->setAsString(produto);
            dm->FORNECEDOR_ID->setAsString(pessoas[i % kTomadores]);
            dm->PAGANTE_ID->setAsString(pessoas[i % kRegras]);
            // The date starts again every 19 rows, so row order is not sale-date order and the
            // hand loop's sort has work to do.
            dm->DATA_VENDA->setAsDate(QDate(2026, 12, 1).addDays(i % 19));
            dm->DATA_INICIO->setAsDate(QDate(2027, 1, 10));
            ds.FieldByName(u"VENDA_NUMERO"_s).setAsInteger(100000 + i);
            ds.FieldByName(u"PRODUTO"_s).setAsString(u"Curso e Intercâmbio"_s);
            ds.FieldByName(u"VALOR_COMISSAO"_s).setAsCurrency(*Currency::parse(QString::number(10 + i % 7)));
            dm->TAXA_DU->setAsCurrency(*Currency::parse(u"20"_s));
            dm->TAXA_CC_DU->setAsCurrency(*Currency::parse(u"2"_s));
            dm->VALOR_TOTAL->setAsCurrency(*Currency::parse(u"500"_s));
            ds.Post();
        }
        return dm;
    }

    QString produto, empresa;
    QStringList pessoas;
};

TAmbiente* g_ambiente = nullptr;
TAmostras g_gerador, g_manual;
int g_notas = 0;
// The last run of each side, compared row by row once both ran.
std::unique_ptr<TDmNotaFiscal> g_notasGerador;
std::unique_ptr<TClientDataSet> g_notasManual, g_itensManual, g_logsManual;
std::unique_ptr<TDmVendasPorProduto> g_produtosGerador;
// Indexed by the product's row in its dataset, not by the order in which the products were
// processed.
std::vector<Currency> g_servicosManual;

// One run of the generator over fresh products into a fresh invoice module; the seconds of the
// generation alone.
double rodarGerador()
{
    QStringList ids;
    auto vp = g_ambiente->produtos(ids);
    std::unique_ptr<TDmNotaFiscal> nf(TCustomDM::Criar<TDmNotaFiscal>());
    // The generator object is made and destroyed inside the timed call; the products and the empty
    // invoice module are ready before it.
    const double s = segundosDe([&] {
        TGeradorNotasFiscais g(*vp, *nf);
        g.Gerar(ids);
    });
    g_notas = nf->cdsNotaFiscal->RecordCount();
    g_notasGerador = std::move(nf);
    g_produtosGerador = std::move(vp);
    return s;
}

// A plain in-memory dataset with the fields of a module's dataset: same names, types, sizes and
// kinds, no events.
std::unique_ptr<TClientDataSet> copiaSemEventos(const TDataSet& modelo)
{
    auto ds = std::make_unique<TClientDataSet>();
    for (int i = 0; i < modelo.FieldCount(); ++i) {
        const TField& f = *modelo.Fields(i);
        // Fields of other kinds are skipped. textoLinha filters by the same two kinds, so the rows
        // of both sides list the same fields in the same order.
        if (f.FieldKind() == TFieldKind::fkData || f.FieldKind() == TFieldKind::fkInternalCalc)
            ds->CreateField(f.FieldName(), f.DataType(), f.Size(), f.FieldKind());
    }
    // The fields are defined but the dataset is not created yet; rodarManual calls CreateDataSet
    // once its clock is running.
    return ds;
}

// What an invoice copies from its taker.
struct TTomador
{
    QString Nome, CpfCnpj, IE, DocumentoEstrangeiro, Telefone, InscricaoMunicipal, Endereco, Numero, Complemento,
        Bairro, CidadeID, UF, CEP, Email, EnderecoCompleto;
    // CidadeNula carries the Null state of the city, since CidadeID does not go through texto as
    // the names and address parts do.
    bool CidadeNula = true, ReterISS = false, ReterIR = false, ReterPCC = false, Estrangeiro = false;
};
struct TRetencao
{
    Currency PIS, COFINS, IR, CSLL;
};
struct TRegraManual
{
    // Fornecedor and Pagante hold the field lists of each part's formula. The two Tomador ids are
    // empty when the rule names no taker, and then the product's own supplier or payer is used.
    QString ID, Descricao, Fornecedor, Pagante, FornecedorTomador, PaganteTomador;
};
// The fields of a sold product the invoices read, read once.
struct TProdutoLido
{
    // Linha is the row's position before sorting and leads each result back to its product. The
    // struct is filled from a braced list by position, so the members must keep that list's order:
    // two neighbours of the same type would swap without a compile error.
    int Linha;
    QString ID, Empresa, Produto, Fornecedor, Pagante, Documento, NomeProduto, NomePacote, Passageiros, VendaNumero,
        ValorTotalTexto;
    QDate DataVenda, Inicio, Fim;
    int Numero;
    Currency Comissao, TaxaDU, TaxaCCDU, ValorTotal;
};

// The same invoices, items and change-log rows appended by hand to plain datasets with the module's
// fields: the takers' fields and their product retentions in hashes, the rules by product and
// payer, each part's formula worked out once, the products read once and ordered by sale date and
// number, the same defaults, taxes, texts and sums, each product's services value kept.
double rodarManual()
{
    QStringList ids;
    auto vp = g_ambiente->produtos(ids);
    TQueryDataSet& ds = *vp->cdsVendasProdutos;
    // The data the generator fetches, fetched before the clock starts: only the work is timed.
    std::unique_ptr<TDmNotaFiscal> modelo(TCustomDM::Criar<TDmNotaFiscal>());
    std::unique_ptr<TDmPessoaClient> pessoas(TCustomDM::Criar<TDmPessoaClient>());
    // The fetch is limited to the benchmark's own takers. Their product retentions are loaded as
    // details, so the people have to be open first.
    pessoas->cdsPessoa->AddCondition(pessoas->PESSOA_ID, g_ambiente->pessoas);
    pessoas->cdsPessoa->Open();
    pessoas->cdsPessoa->FetchAllDetails({pessoas->ProdutoImposto()->cds}, false);
    TDmPessoaProdutoImpostoClient& impostos = *pessoas->ProdutoImposto();
    TDmRegraNotaFiscal& regras = *GetLookup().Obter<TDmRegraNotaFiscal>();
    // One stamp serves all the invoices of this run. It can differ from the generator's, so
    // mesmasLinhas leaves GERADO_EM out.
    const QDateTime geradoEm = TDmBaseVendaClient::DataHoraServidor();
    const QString usuario = GetParamManager().UserID().toString();
    const QString cadastradoPor = TAppRegistry::Instance().Get<IUsuarioAtual>()->Dados().Nome;
    const QString prefixoLog = u"Nota Fiscal gerada utilizando a regra: %1.\r\nO valor do serviço foi definido pela fórmula: %2."_s;
    {
        auto notas = copiaSemEventos(*modelo->cdsNotaFiscal);
        auto itens = copiaSemEventos(*modelo->cdsNotaFiscalItem);
        auto logs = copiaSemEventos(*modelo->Log().cdsLog);
        // Fields are looked up by name once, before the clock starts, and the row loop writes
        // through the pointers. They belong to the datasets, which must outlive the loop.
        const auto campo = [](TClientDataSet& d, const char* nome) { return &d.FieldByName(QString::fromLatin1(nome)); };
        TClientDataSet& n = *notas;
        TField *nId = campo(n, "NOTA_FISCAL_ID"), *nPessoa = campo(n, "PESSOA_ID"), *nEmpresa = campo(n, "EMPRESA_ID"),
               *nData = campo(n, "DATA_EMISSAO"), *nNome = campo(n, "NOME_RAZAO_SOCIAL"), *nEndereco = campo(n, "ENDERECO"),
               *nNumero = campo(n, "ENDERECO_NUMERO"), *nComplemento = campo(n, "COMPLEMENTO"), *nBairro = campo(n, "BAIRRO"),
               *nUF = campo(n, "UF"), *nCEP = campo(n, "CEP"), *nTelefone = campo(n, "TELEFONE"),
               *nIE = campo(n, "INSCRICAO_ESTADUAL"), *nCpf = campo(n, "CPF_CNPJ"),
               *nDocEstrangeiro = campo(n, "DOCUMENTO_ESTRANGEIRO"), *nValor = campo(n, "VALOR_TOTAL"),
               *nLiquido = campo(n, "VALOR_LIQUIDO"), *nCadastradoPor = campo(n, "CADASTRADO_POR_NOME"),
               *nNatureza = campo(n, "NATUREZA_OPERACAO"), *nCFOP = campo(n, "CFOP"),
               *nPercISS = campo(n, "PERCENTUAL_ISS"), *nPercPIS = campo(n, "PERCENTUAL_PIS"),
               *nPercCOFINS = campo(n, "PERCENTUAL_COFINS"), *nPercIR = campo(n, "PERCENTUAL_IR"),
               *nPercCSLL = campo(n, "PERCENTUAL_CSLL"), *nISS = campo(n, "ISS"), *nPIS = campo(n, "PIS"),
               *nCOFINS = campo(n, "COFINS"), *nIR = campo(n, "IR"), *nCSLL = campo(n, "CSLL"),
               *nProduto = campo(n, "VENDAS_PRODUTOS_ID"), *nCidade = campo(n, "CIDADE_ID"),
               *nInscricaoMunicipal = campo(n, "INSCRICAO_MUNICIPAL"), *nEmail = campo(n, "EMAIL"),
               *nSituacao = campo(n, "SITUACAO"), *nManual = campo(n, "EMISSAO_MANUAL"), *nDocumento = campo(n, "DOCUMENTO"),
               *nPercAprox = campo(n, "PERCENTUAL_APROX_TRIBUTOS"), *nAprox = campo(n, "VALOR_APROX_TRIBUTOS"),
               *nReterISS = campo(n, "RETER_ISS"), *nReterIR = campo(n, "RETER_IR"),
               *nReterPCC = campo(n, "RETER_PIS_COFINS_CSLL"), *nServico = campo(n, "VALOR_TOTAL_SERVICO"),
               *nTipo = campo(n, "TIPO_TOMADOR"), *nRegra = campo(n, "REGRA_ID"), *nRegraDescricao = campo(n, "REGRA_DESCRICAO"),
               *nFormula = campo(n, "REGRA_FORMULA"), *nEstrangeiro = campo(n, "ESTRANGEIRO"), *nGerado = campo(n, "GERADO_EM"),
               *nEnderecoCompleto = campo(n, "ENDERECO_COMPLETO"), *nValida = campo(n, "VALIDA"), *nGerar = campo(n, "GERAR");
        TClientDataSet& it = *itens;
        TField *iId = campo(it, "NOTA_FISCAL_ITEM_ID"), *iNota = campo(it, "NOTA_FISCAL_ID"),
               *iDescricao = campo(it, "DESCRICAO"), *iValor = campo(it, "VALOR_TOTAL"),
               *iServico = campo(it, "VALOR_TOTAL_SERVICO"), *iAprox = campo(it, "VALOR_APROX_TRIBUTOS");
        TClientDataSet& lg = *logs;
        TField *lId = campo(lg, "LOG_ID"), *lPessoa = campo(lg, "PESSOA_ID"), *lAcao = campo(lg, "LOG_ACAO"),
               *lDescricao = campo(lg, "DESCRICAO"), *lOrigem = campo(lg, "ORIGEM");
        // One entry per product row, zero at first, so a product without a matching rule keeps
        // zero.
        std::vector<Currency> servicos(size_t(ds.RecordCount()));

        const auto t0 = std::chrono::steady_clock::now();
        notas->CreateDataSet();
        itens->CreateDataSet();
        logs->CreateDataSet();
        // Rates, thresholds and texts are read once for the whole run, not for each invoice.
        const TDmNotaFiscal::TParametrosNota p = TDmNotaFiscal::TParametrosNota::Ler();
        const QDate hoje = QDate::currentDate();
        const QString situacao = QString::fromLatin1(SituacaoNF::NaoEmitida);

        // A blank text is stored as Null, as the module's post does.
        const auto texto = [](QString v) { return v.trimmed().isEmpty() ? QString() : v; };
        QHash<QString, TTomador> tomadores;
        TDmPessoaClient& pe = *pessoas;
        TDataSetHelper::ForEach(*pe.cdsPessoa, [&] {
            TTomador t;
            t.Telefone = pe.TELEFONE->AsString();
            t.InscricaoMunicipal = pe.INSCRICAO_MUNICIPAL->AsString();
            // Type J uses the legal name, or the plain name when that is blank, with CNPJ and IE.
            // Others use name, CPF and passport, and IE stays empty; the benchmark's takers are
            // inserted with tipo F and go that way.
            if (pe.TIPO->AsString() == u"J"_s) {
                const QString razao = pe.RAZAO_SOCIAL->AsString();
                t.Nome = razao.trimmed().isEmpty() ? pe.NOME->AsString() : razao;
                t.CpfCnpj = pe.CNPJ->AsString();
                t.IE = pe.IE->AsString();
                t.DocumentoEstrangeiro = pe.NUMERO_IDENTIFICACAO_FISCAL->AsString();
            } else {
                t.Nome = pe.NOME->AsString();
                t.CpfCnpj = pe.CPF->AsString();
                t.DocumentoEstrangeiro = pe.NUMERO_PASSAPORTE->AsString();
            }
            t.Endereco = pe.ENDERECO->AsString();
            t.Numero = pe.NUMERO->AsString();
            t.Complemento = pe.COMPLEMENTO->AsString();
            t.Bairro = pe.BAIRRO->AsString();
            t.CidadeNula = pe.CIDADE_ID->IsNull();
            t.CidadeID = pe.CIDADE_ID->AsString();
            t.UF = pe.CIDADE_UF->AsString();
            t.CEP = pe.CEP->AsString();
            t.Email = pe.EMAIL->AsString();
            t.ReterISS = pe.RETER_ISS->AsBoolean();
            t.ReterIR = pe.RETER_IR->AsBoolean();
            t.ReterPCC = pe.RETER_PIS_COFINS_CSLL->AsBoolean();
            t.Estrangeiro = pe.ESTRANGEIRO->AsBoolean();
            // Street Rua A, number 10 and complement Sala 2 give "Rua A, 10 Sala 2". A blank
            // number drops its comma too, and the final trim removes the space that a blank
            // complement leaves.
            QString completo = t.Endereco;
            if (!t.Numero.trimmed().isEmpty())
                completo += u", "_s + t.Numero.trimmed();
            completo += u" "_s + t.Complemento;
            t.EnderecoCompleto = completo.trimmed();
            // Turns blank texts into null ones, which seHouver later skips. It has to run before
            // insert, which copies t.
            for (QString* v : {&t.Nome, &t.CpfCnpj, &t.IE, &t.DocumentoEstrangeiro, &t.Telefone, &t.InscricaoMunicipal,
                               &t.Endereco, &t.Numero, &t.Complemento, &t.Bairro, &t.UF, &t.CEP, &t.Email})
                *v = texto(*v);
            tomadores.insert(pe.PESSOA_ID->AsString(), t);
        });
        // Keyed by person and product joined with a bar. insert replaces, so the last row read
        // wins if a key comes twice.
        QHash<QString, TRetencao> retencoes;
        TDataSetHelper::ForEachSemFiltro(*impostos.cds, [&] {
            const auto taxa = [&](const char* nome) { return impostos.cds->FieldByName(QString::fromLatin1(nome)).AsCurrency(); };
            retencoes.insert(impostos.PESSOA_ID->AsString() + u'|' + impostos.PRODUTO_ID->AsString(),
                             {taxa("PIS_TX_DURAV_NACIONAL"), taxa("COFINS_TX_DURAV_NACIONAL"), taxa("IR_TX_DURAV_NACIONAL"),
                              taxa("CSLL_TX_DURAV_NACIONAL")});
        });
        QHash<QString, TRegraManual> porPagante;
        // The key has the same form, with product and payer, so finding a product's rule is one
        // hash lookup instead of a pass over the rules. The taker ids are trimmed so that a blank
        // one tests as empty later.
        TDataSetHelper::ForEach(*regras.cds, [&] {
            porPagante.insert(regras.PRODUTO_ID->AsString() + u'|' + regras.PAGANTE_ID->AsString(),
                              {regras.REGRA_NOTA_FISCAL_ID->AsString(), regras.DESCRICAO->AsString(),
                               regras.REGRA_FORNECEDOR->AsString().trimmed(), regras.REGRA_PAGANTE->AsString().trimmed(),
                               regras.FORNECEDOR_TOMADOR_ID->AsString().trimmed(),
                               regras.PAGANTE_TOMADOR_ID->AsString().trimmed()});
        });
        QHash<QString, QString> formulas;
        const auto formula = [&](const QString& parte) {
            // The text depends on the field list alone, so it is worked out once per distinct
            // list. The benchmark's rules have two, ValorComissao and TaxaCCDU;TaxaDU, which serve
            // all the invoices.
            auto f = formulas.constFind(parte);
            if (f == formulas.cend()) {
                QStringList campos = parte.split(u';', Qt::SkipEmptyParts);
                for (QString& c : campos)
                    c = c.trimmed();
                f = formulas.insert(parte, TVendaCamposReceitaDesconto::ExpressaoNumerica(
                                               regras.ListaCamposReceita(campos), regras.ListaCamposDesconto(campos)));
            }
            // Returned by value, so a later insert that moves the hash's entries cannot affect the
            // caller's text.
            return *f;
        };
        const QString modeloItem = p.DescricaoItem, natureza = texto(p.NaturezaOperacao), cfop = texto(p.CFOP);

        std::vector<TProdutoLido> lidos;
        lidos.reserve(size_t(ds.RecordCount()));
        TField *fDoc = &ds.FieldByName(u"DOCUMENTO"_s), *fNome = &ds.FieldByName(u"PRODUTO"_s),
               *fPacote = &ds.FieldByName(u"NOME_PACOTE"_s), *fPassageiros = &ds.FieldByName(u"PASSAGEIROS"_s),
               *fNumero = &ds.FieldByName(u"VENDA_NUMERO"_s), *fComissao = &ds.FieldByName(u"VALOR_COMISSAO"_s);
        int linha = 0;
        // linha advances with the cursor and numbers the rows from 0. A Null commission or fee is
        // read as zero and a Null end date as a null QDate, so the steps below need not go back to
        // the dataset.
        for (ds.First(); !ds.Eof(); ds.Next(), ++linha)
            lidos.push_back({linha, vp->VENDAS_PRODUTOS_ID->AsString(), vp->EMPRESA_ID->AsString(), vp->PRODUTO_ID->AsString(),
                             vp->FORNECEDOR_ID->AsString(), vp->PAGANTE_ID->AsString(), texto(fDoc->AsString()), fNome->AsString(),
                             fPacote->AsString(), fPassageiros->AsString(), fNumero->AsString(), vp->VALOR_TOTAL->DisplayText(),
                             vp->DATA_VENDA->AsDate(), vp->DATA_INICIO->AsDate(),
                             vp->DATA_FIM->IsNull() ? QDate() : vp->DATA_FIM->AsDate(), fNumero->AsInteger(),
                             fComissao->IsNull() ? Currency() : fComissao->AsCurrency(),
                             vp->TAXA_DU->IsNull() ? Currency() : vp->TAXA_DU->AsCurrency(),
                             vp->TAXA_CC_DU->IsNull() ? Currency() : vp->TAXA_CC_DU->AsCurrency(),
                             vp->VALOR_TOTAL->AsCurrency()});
        // The sort is stable, so products with equal date and number keep their row order. Row 19,
        // sold on 1 December like row 0, moves ahead of row 1, sold on the 2nd.
        std::stable_sort(lidos.begin(), lidos.end(), [](const TProdutoLido& a, const TProdutoLido& b) {
            return a.DataVenda != b.DataVenda ? a.DataVenda < b.DataVenda : a.Numero < b.Numero;
        });

        // A text the generator leaves unwritten when it has none.
        const auto seHouver = [](TField* campo, const QString& valor) {
            // The test is isNull, not isEmpty: texto returns a null QString for a blank value, and
            // the field is then left unwritten and stays Null, as the comparison expects.
            if (!valor.isNull())
                campo->setAsString(valor);
        };
        const auto nota = [&](const TProdutoLido& pr, const TRegraManual& r, const QString& tomadorID, const char* tipo,
                              const QString& parte, Currency valor) {
            // operator[] adds a default entry for an id not in the hash, so such an invoice would
            // carry no taker name or address. The reference stays valid because nothing else is
            // inserted into tomadores during the call.
            const TTomador& t = tomadores[tomadorID];
            // This id goes into three rows: the invoice, its log row as LOG_ID and its item as
            // NOTA_FISCAL_ID. mesmasLinhas uses it to match logs and items to their invoice.
            const QString id = GerarGUID();
            const QString calculo = formula(parte);
            n.Append();
            nId->setAsString(id);
            nEmpresa->setAsString(pr.Empresa);
            nData->setAsDate(hoje);
            nSituacao->setAsString(situacao);
            nManual->setAsString(u"0"_s);
            seHouver(nNatureza, natureza);
            seHouver(nCFOP, cfop);
            nCadastradoPor->setAsString(cadastradoPor);
            nRegra->setAsString(r.ID);
            nGerado->setAsDateTime(geradoEm);
            nPessoa->setAsString(tomadorID);
            seHouver(nTelefone, t.Telefone);
            seHouver(nInscricaoMunicipal, t.InscricaoMunicipal);
            seHouver(nNome, t.Nome);
            seHouver(nCpf, t.CpfCnpj);
            seHouver(nIE, t.IE);
            seHouver(nDocEstrangeiro, t.DocumentoEstrangeiro);
            seHouver(nEndereco, t.Endereco);
            seHouver(nNumero, t.Numero);
            seHouver(nComplemento, t.Complemento);
            seHouver(nBairro, t.Bairro);
            if (!t.CidadeNula)
                nCidade->setAsString(t.CidadeID);
            seHouver(nUF, t.UF);
            seHouver(nCEP, t.CEP);
            seHouver(nEmail, t.Email);
            nReterISS->setAsBoolean(t.ReterISS);
            nReterIR->setAsBoolean(t.ReterIR);
            nReterPCC->setAsBoolean(t.ReterPCC);
            nEstrangeiro->setAsBoolean(t.Estrangeiro);
            nEnderecoCompleto->setAsString(t.EnderecoCompleto);
            nValida->setAsBoolean(true);
            nGerar->setAsBoolean(false);
            nTipo->setAsString(QString::fromLatin1(tipo));
            nRegraDescricao->setAsString(r.Descricao);
            nFormula->setAsString(u"Cálculo: "_s + calculo);
            nProduto->setAsString(pr.ID);
            seHouver(nDocumento, pr.Documento);
            // The general rates hold unless the taker has retentions for this product; then all
            // four are replaced together, even by a zero. ISS has no such override.
            Currency percPIS = p.PIS, percCOFINS = p.COFINS, percIR = p.IR, percCSLL = p.CSLL;
            if (const auto ret = retencoes.constFind(tomadorID + u'|' + pr.Produto); ret != retencoes.cend()) {
                percPIS = ret->PIS;
                percCOFINS = ret->COFINS;
                percIR = ret->IR;
                percCSLL = ret->CSLL;
            }
            // ISS is computed when the taker withholds it or when SimplesNacional is off. The
            // other taxes need both a taker that withholds them and a value that reaches the
            // threshold; a value equal to it counts.
            const bool iss = t.ReterISS || !p.SimplesNacional;
            const bool ir = valor >= p.BaseRetencaoIR && t.ReterIR;
            const bool pcc = valor >= p.BaseRetencaoPisCofinsCsll && t.ReterPCC;
            // A tax that does not apply is stored as zero, while its rate is still written to the
            // invoice.
            const auto imposto = [valor](bool calcular, Currency taxa) {
                return calcular ? TDmNotaFiscal::CalcularImposto(taxa, valor) : Currency();
            };
            const Currency vISS = imposto(iss, p.ISS), vIR = imposto(ir, percIR), vPIS = imposto(pcc, percPIS),
                           vCOFINS = imposto(pcc, percCOFINS), vCSLL = imposto(pcc, percCSLL);
            nPercISS->setAsCurrency(p.ISS);
            nPercPIS->setAsCurrency(percPIS);
            nPercCOFINS->setAsCurrency(percCOFINS);
            nPercIR->setAsCurrency(percIR);
            nPercCSLL->setAsCurrency(percCSLL);
            nISS->setAsCurrency(vISS);
            nIR->setAsCurrency(vIR);
            nPIS->setAsCurrency(vPIS);
            nCOFINS->setAsCurrency(vCOFINS);
            nCSLL->setAsCurrency(vCSLL);
            nValor->setAsCurrency(valor);
            nServico->setAsCurrency(pr.ValorTotal);
            // The four other taxes are zero unless withheld, so they can be subtracted without a
            // test. ISS may be computed without being withheld and must then not reduce the net:
            // on 18.00 with an ISS of 0.90 and no other tax, the net is 17.10 if the taker
            // withholds it and 18.00 if not.
            nLiquido->setAsCurrency(valor - vPIS - vCOFINS - vIR - vCSLL - (t.ReterISS ? vISS.roundToCents() : Currency()));
            nAprox->setAsCurrency(Currency());
            nPercAprox->setAsFloat(0);
            n.Post();
            lg.Append();
            lId->setAsString(id);
            // In the log this field holds the current user, not the taker.
            lPessoa->setAsString(usuario);
            lAcao->setAsString(u"Personalizada"_s);
            lOrigem->setAsString(u"nota_fiscal"_s);
            // arg with two texts fills both places in one pass, so a percent sign and digit inside
            // the rule's description are not taken for a placeholder.
            lDescricao->setAsString(prefixoLog.arg(r.Descricao, calculo));
            lg.Post();
            it.Append();
            iId->setAsString(GerarGUID());
            iNota->setAsString(id);
            iDescricao->setAsString(TNotaFiscalUtils::DescricaoItem(
                modeloItem, pr.NomeProduto, pr.Documento, pr.NomePacote, TGeradorNotasFiscais::TextoPassageiros(pr.Passageiros),
                TGeradorNotasFiscais::TextoPeriodo(pr.Inicio, pr.Fim), pr.VendaNumero, pr.ValorTotalTexto));
            // The invoice has this single item, so both carry the same value, while the service
            // total is the product's whole price.
            iValor->setAsCurrency(valor);
            iServico->setAsCurrency(pr.ValorTotal);
            iAprox->setAsCurrency(Currency());
            it.Post();
        };
        for (const TProdutoLido& pr : lidos) {
            // A product with no rule for its payer gives no invoice and adds nothing to servicos.
            const auto r = porPagante.constFind(pr.Produto + u'|' + pr.Pagante);
            if (r == porPagante.cend())
                continue;
            // The supplier's part is its commission, the payer's the DU fee less its card fee.
            Currency total;
            const Currency fornecedor = pr.Comissao;
            // A part of exactly zero gives no invoice. Row 2600 has 13.00 here and 20 - 2 = 18.00
            // for the payer, so it gets one invoice of type F, one of type P and a services value
            // of 31.00.
            if (fornecedor != Currency()) {
                nota(pr, *r, r->FornecedorTomador.isEmpty() ? pr.Fornecedor : r->FornecedorTomador, "F", r->Fornecedor,
                     fornecedor);
                total = total + fornecedor;
            }
            const Currency pagante = pr.TaxaDU - pr.TaxaCCDU;
            if (pagante != Currency()) {
                nota(pr, *r, r->PaganteTomador.isEmpty() ? pr.Pagante : r->PaganteTomador, "P", r->Pagante, pagante);
                total = total + pagante;
            }
            // Products are visited in sale order, so the total is stored under the original row,
            // where mesmasLinhas looks for it.
            servicos[size_t(pr.Linha)] = total;
        }
        // The clock stops before the results move into the globals, which also frees those of the
        // previous run.
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        g_notasManual = std::move(notas);
        g_itensManual = std::move(itens);
        g_logsManual = std::move(logs);
        g_servicosManual = std::move(servicos);
        return s;
    }
}

// Both ways in turn within each iteration, each from fresh products and empty datasets, so that
// both meet the same load of a shared machine; the iteration's time is the generator's.
void BM_GeradorEManual(benchmark::State& state)
{
    for (auto _ : state) {
        // Neither time is stored until both sides have run, so the two sample lists grow together.
        const double gerador = rodarGerador();
        g_manual.add(rodarManual());
        g_gerador.add(gerador);
        state.SetIterationTime(gerador);
    }
    state.counters["notas"] = g_notas;
}
BENCHMARK(BM_GeradorEManual)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Every field of a row as text, its ids and stamps left out.
QString textoLinha(const TDataSet& d, const QSet<QString>& fora)
{
    QStringList partes;
    for (int i = 0; i < d.FieldCount(); ++i) {
        const TField& f = *d.Fields(i);
        // Null is spelled out so that it does not compare equal to an empty text.
        if ((f.FieldKind() == TFieldKind::fkData || f.FieldKind() == TFieldKind::fkInternalCalc) && !fora.contains(f.FieldName()))
            partes << f.FieldName() + u'=' + (f.IsNull() ? u"<nulo>"_s : f.AsString());
    }
    return partes.join(u"; "_s);
}

// The hand loop writes what the generator writes: the same invoices, items and log rows, field
// by field, and the same services value on each product. The first difference is printed.
bool mesmasLinhas()
{
    // If the benchmark did not run, as when a filter leaves it out, there is nothing to compare
    // and the sides count as equal.
    if (!g_notasGerador || !g_notasManual)
        return true;
    TDmNotaFiscal& g = *g_notasGerador;
    // The ids are new on each run and the stamp is the time of the run, so they cannot match.
    // VENDAS_PRODUTOS_ID is fixed by produtos and stays in the comparison.
    const QSet<QString> ids{u"NOTA_FISCAL_ID"_s, u"NOTA_FISCAL_ITEM_ID"_s, u"GERADO_EM"_s, u"LOG_ID"_s};
    QHash<QString, QString> gerador, manual;
    QHash<QString, QString> chaveGerador, chaveManual;
    TDataSetHelper::ForEach(*g.cdsNotaFiscal, [&] {
        // Product and taker type name the same invoice on both sides, for example
        // bench-gnf-vp-2600|F, because a product gives at most one invoice of each type.
        const QString chave = g.VENDAS_PRODUTOS_ID->AsString() + u'|' + g.TIPO_TOMADOR->AsString();
        chaveGerador.insert(g.NOTA_FISCAL_ID->AsString(), chave);
        QString texto = textoLinha(*g.cdsNotaFiscal, ids);
        // This relies on the module's item dataset showing the items of the current invoice, so it
        // is walked while that invoice is the current row.
        TDataSetHelper::ForEach(*g.cdsNotaFiscalItem, [&] { texto += u"\n  item: "_s + textoLinha(*g.cdsNotaFiscalItem, ids); });
        gerador.insert(chave, texto);
    });
    TClientDataSet& n = *g_notasManual;
    TDataSetHelper::ForEach(n, [&] {
        const QString chave = n.FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString() + u'|' + n.FieldByName(u"TIPO_TOMADOR"_s).AsString();
        chaveManual.insert(n.FieldByName(u"NOTA_FISCAL_ID"_s).AsString(), chave);
        manual.insert(chave, textoLinha(n, ids));
    });
    TClientDataSet& it = *g_itensManual;
    TDataSetHelper::ForEach(it, [&] {
        // The plain item dataset has no link to the invoices, so the owner is found through
        // chaveManual, which the pass above must have filled. An item without an owner lands under
        // an empty key and makes the sizes differ. The prefix has to equal the one used for the
        // generator's items.
        manual[chaveManual.value(it.FieldByName(u"NOTA_FISCAL_ID"_s).AsString())] += u"\n  item: "_s + textoLinha(it, ids);
    });
    const auto logs = [&](TDataSet& d, const QHash<QString, QString>& chaves) {
        QHash<QString, QString> r;
        // LOG_ID is read as the invoice's id and translated to the product and type key, since the
        // ids themselves differ between the sides.
        TDataSetHelper::ForEach(d, [&] { r.insert(chaves.value(d.FieldByName(u"LOG_ID"_s).AsString()), textoLinha(d, ids)); });
        return r;
    };
    const QHash<QString, QString> logsGerador = logs(*g.Log().cdsLog, chaveGerador), logsManual = logs(*g_logsManual, chaveManual);
    const auto comparar = [](const char* o, const QHash<QString, QString>& a, const QHash<QString, QString>& b) {
        // Once the sizes are equal, walking one side is enough: a key absent from b yields an
        // empty text, which differs from the row text in a.
        if (a.size() != b.size()) {
            std::fprintf(stderr, "%s: gerador %lld linhas, laço manual %lld\n", o, qlonglong(a.size()), qlonglong(b.size()));
            return false;
        }
        for (auto i = a.cbegin(); i != a.cend(); ++i)
            if (b.value(i.key()) != i.value()) {
                std::fprintf(stderr, "%s %s difere:\n gerador: %s\n manual:  %s\n", o, qPrintable(i.key()),
                             qPrintable(i.value()), qPrintable(b.value(i.key())));
                return false;
            }
        return true;
    };
    // The logs are compared only if the invoices match, so at most one difference is printed.
    bool iguais = comparar("nota", gerador, manual) && comparar("log", logsGerador, logsManual);
    TDmVendasPorProduto& vp = *g_produtosGerador;
    int linha = 0;
    // Both sides took their products from the same function in the same order, so the row counter
    // also indexes the hand loop's values. The loop ends at the first difference.
    for (vp.cdsVendasProdutos->First(); iguais && !vp.cdsVendasProdutos->Eof(); vp.cdsVendasProdutos->Next(), ++linha)
        if (vp.GERADOR_NF_VALOR_SERVICOS->AsCurrency() != g_servicosManual[size_t(linha)]) {
            std::fprintf(stderr, "valor dos serviços do produto %d difere\n", linha);
            iguais = false;
        }
    return iguais;
}

} // namespace

int main(int argc, char** argv)
{
    return rodarComAmbiente<TAmbiente, QGuiApplication>(argc, argv, g_ambiente, [] {
        const bool iguais = mesmasLinhas();
        // These modules are globals and would otherwise last until after main returns; they are
        // released as soon as the comparison is done with them.
        g_notasGerador.reset();
        g_produtosGerador.reset();
        // Times for different results cannot be compared, so the run fails without reporting a
        // ratio.
        if (!iguais)
            return 1;
        return relatarRazao(u"Propostas de %1 produtos (%2 notas)"_s.arg(kProdutos).arg(g_notas), "gerador", g_gerador,
                            "laço manual", g_manual, kRazaoMaxima, 0);
    });
}
