/*
 * Checks how invoice proposals are worked out from one sales line. The text helpers are called
 * directly. The fixture writes its own rules by SQL, opens the line in a sales module, changes its
 * amounts on the client and lets a generator fill the invoice module. The tests then read the
 * unsaved invoices back as a list of taker type and value. Some first put invoices into the
 * schema, so that a later run has something to subtract. The last test needs no generator: it
 * fills the list of lines in memory and compares what two filter settings let through.
 */
#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "invoices/DmGeradorNotasFiscais.h"
#include "invoices/GeradorNotasFiscais.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/Field.h"
#include "sales/RegistrarSales.h"

#include <gtest/gtest.h>

#include <QSet>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced without a check, so the text must be a well-formed amount.
Currency gnfValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

TEST(GeradorNotasFiscaisTextos, PassengersAndPeriodOfTheItem)
{
    // A comma cuts the text to the first name and adds the ending, with two blanks before the "e";
    // the comparison is exact, so both count. Outer blanks are trimmed, and a semicolon leaves the
    // text whole.
    const struct
    {
        const char* passageiros;
        const char* esperado;
    } passageiros[] = {
        {"Ana Souza, Bruno Souza, Carla Souza", "Ana Souza  e ACTE"},
        {"Ana Souza", "Ana Souza"},
        {"  Ana Souza  ", "Ana Souza"},
        {"Ana Souza; Bruno Souza", "Ana Souza; Bruno Souza"}, // only a comma separates
        {"", ""},
    };
    for (const auto& c : passageiros)
        EXPECT_EQ(TGeradorNotasFiscais::TextoPassageiros(QString::fromUtf8(c.passageiros)), QString::fromUtf8(c.esperado))
            << c.passageiros;
    const QDate inicio(2026, 3, 10);
    // An end equal to the start, or a null end, collapses to a single date; a different end gives
    // the range joined by "a".
    EXPECT_EQ(TGeradorNotasFiscais::TextoPeriodo(inicio, inicio), u"10/03/2026"_s);
    EXPECT_EQ(TGeradorNotasFiscais::TextoPeriodo(inicio, QDate()), u"10/03/2026"_s);
    EXPECT_EQ(TGeradorNotasFiscais::TextoPeriodo(inicio, QDate(2026, 3, 17)), u"10/03/2026 a 17/03/2026"_s);
}

// The course line of the demo sale 99301 (supplier Mar Aberto, payer Juliana Campos) under rules
// of its own with the three parts: commission to the supplier, over to the representative and the
// DU fee net of its card fee to the payer.
class GeradorNotasFiscaisServidor : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be tested
        // here before any SQL runs.
        if (IsSkipped())
            return;
        registrarVendas();
        // The ids are md5 hashes of fixed names, so each run computes the same ones and the SQL
        // below can rebuild them without a lookup.
        m_linha = valorDemo("SELECT md5('vpp-demo-linha-CV')::uuid::text");
        m_representante = valorDemo("SELECT md5('demo-financeiro-venda-representante')::uuid::text");
        // Runs before the inserts: the rules take fixed ids and their INSERT has no ON CONFLICT
        // clause, so a rule left by an interrupted run could collide.
        limpar();
        // The supplier's invoice goes to a fixed taker with a sound CNPJ.
        executarDemo("INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo) VALUES "
                     "(md5('gnf-cpf-invalido')::uuid::text, 'Tomador CPF inválido', 'Tomador CPF inválido', 'F') "
                     "ON CONFLICT DO NOTHING");
        // Separate from the insert because ON CONFLICT DO NOTHING leaves an existing person as it
        // is; this sets the broken CPF either way.
        executarDemo("UPDATE pessoa SET cpf = '11111111112' WHERE pessoa_id = md5('gnf-cpf-invalido')::uuid::text");
        // The unnest yields two rules, "Cursos true" for lines with a representative and "Cursos
        // false" for lines without. They differ just in that flag, so one line can be tested both
        // ways by setting or clearing its representative.
        executarDemo("INSERT INTO regra_nota_fiscal (regra_nota_fiscal_id, descricao, produto_id, existe_representante, "
                     "regra_fornecedor, fornecedor_tomador_id, regra_representante, regra_pagante) SELECT "
                     "md5('gnf-regra-' || e::text)::uuid::text, 'Cursos ' || e::text, md5('vpp-demo-produto-CV')::uuid::text, "
                     "e, 'ValorComissao', md5('fornecedor-aerea-azul-celeste')::uuid::text, 'ValorOver', 'Receitas;TaxaCCDU;TaxaDU' "
                     "FROM unnest(ARRAY[true, false]) AS e");
        // The rules were written by SQL behind the client's back, so they are reloaded before a
        // generator looks for them.
        recarregarRegras();
        definir("NFUsarDataVenda", false);
    }

    void TearDown() override
    {
        // A skipped SetUp returns before m_linha is filled, so there is nothing to clean.
        // Otherwise the cleanup comes before the base teardown, and the rules are reloaded so
        // later tests do not see the deleted ones.
        if (!IsSkipped()) {
            limpar();
            recarregarRegras();
        }
        TNotasFiscaisServerTest::TearDown();
    }

    void limpar() { apagarNotasDaLinha(m_linha, "Cursos %"); }

    // The line with these values (kept on the client only) and the representative given.
    void abrirLinha(TDmVendasPorProduto& vp, const char* du, const char* ccdu, const char* over, bool representante)
    {
        vp.cdsVendasProdutos->Close();
        vp.cdsVendasProdutos->ClearConditions();
        vp.cdsVendasProdutos->AddCondition(vp.VENDAS_PRODUTOS_ID, qcEqual, m_linha);
        vp.cdsVendasProdutos->Open();
        // ASSERT_EQ leaves this void helper before the edits if the line is missing or doubled.
        ASSERT_EQ(vp.cdsVendasProdutos->RecordCount(), 1);
        vp.cdsVendasProdutos->Edit();
        vp.TAXA_DU->setAsCurrency(gnfValor(du));
        vp.TAXA_CC_DU->setAsCurrency(gnfValor(ccdu));
        vp.cdsVendasProdutos->FieldByName(u"VALOR_OVER"_s).setAsCurrency(gnfValor(over));
        // Clearing makes the field null, which selects the rule for lines without a
        // representative; any id selects the other rule.
        if (representante)
            vp.REPRESENTANTE_ID->setAsString(m_representante);
        else
            vp.REPRESENTANTE_ID->Clear();
        vp.cdsVendasProdutos->Post();
    }

    struct TProposta
    {
        QString tipo;
        Currency valor;
        bool complementar;
    };

    static std::vector<TProposta> propostas(TDmNotaFiscal& nf)
    {
        std::vector<TProposta> r;
        // An invoice counts as a proposal while its CADASTRADO_EM is null; saved ones are passed
        // over. The result keeps the order of the dataset, which the tests compare.
        TDataSetHelper::ForEachSemFiltro(*nf.cdsNotaFiscal, [&] {
            if (nf.CADASTRADO_EM->IsNull())
                r.push_back({nf.TIPO_TOMADOR->AsString(), nf.VALOR_TOTAL->AsCurrency(),
                             nf.REGRA_FORMULA->AsString().startsWith(u"(Nota Fiscal complementar) "_s)});
        });
        return r;
    }

    // Joins the type letters, as in "FRP" for supplier, representative and payer, so one
    // comparison covers presence, number and order.
    static QString tipos(const std::vector<TProposta>& ps)
    {
        QString r;
        for (const TProposta& p : ps)
            r += p.tipo;
        return r;
    }

    // A payer invoice of the line written straight into the schema.
    QString notaPagante(const char* valor, const char* situacao)
    {
        const QString id = inserirNota("NE", {valor});
        // The link to the line and the payer type make the generator set this invoice against the
        // payer's part.
        executarDemo("UPDATE nota_fiscal SET vendas_produtos_id = '" + m_linha.toUtf8() + "', tipo_tomador = 'P' "
                     "WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
        // Wrapped in QByteArray to compare the characters; == on two char pointers would compare
        // addresses.
        if (QByteArray(situacao) != "NE")
            executarDemo("UPDATE nota_fiscal SET situacao = '" + QByteArray(situacao) + "' WHERE nota_fiscal_id = '" +
                         id.toUtf8() + "'");
        return id;
    }

    QString m_linha;
    QString m_representante;
};

TEST_F(GeradorNotasFiscaisServidor, SupplierRepresentativePayerInOrderAndTheSumOfEachPart)
{
    const struct
    {
        bool representante;
        const char* tipos;
    } casos[] = {{true, "FRP"}, {false, "FP"}};
    for (const auto& c : casos) {
        auto vp = std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
        auto nf = modulo();
        abrirLinha(*vp, "30.00", "5.00", "12.00", c.representante);
        {
            TGeradorNotasFiscais g(*vp, *nf);
            g.Gerar({m_linha});
            // Checked while the generator still lives: a completed Gerar ends import mode itself,
            // without waiting for the destructor.
            EXPECT_FALSE(vp->Importando());
        }
        const auto ps = propostas(*nf);
        EXPECT_EQ(tipos(ps), QString::fromLatin1(c.tipos));
        for (const TProposta& p : ps) {
            // Commission 24.00 (demo), over 12.00, DU 30.00 − card 5.00; "Receitas" adds nothing.
            const char* esperado = p.tipo == u"F"_s ? "24.00" : p.tipo == u"R"_s ? "12.00" : "25.00";
            EXPECT_EQ(p.valor, gnfValor(esperado)) << p.tipo.toStdString();
            EXPECT_FALSE(p.complementar);
        }
        // The sum of the proposals: 24.00 + 12.00 + 25.00 = 61.00, or 24.00 + 25.00 = 49.00
        // without the representative.
        EXPECT_EQ(vp->GERADOR_NF_VALOR_SERVICOS->AsCurrency(), gnfValor(c.representante ? "61.00" : "49.00"));
        EXPECT_FALSE(vp->Erros().contains(m_linha)) << vp->Erros().value(m_linha).toStdString();
    }
}

TEST_F(GeradorNotasFiscaisServidor, ZeroPartsAndComplementaryInvoices)
{
    notaPagante("500.00", "CL"); // cancelled: never subtracted
    // With nothing invoiced before, a zero fee gives no proposal unless zero invoices are asked
    // for. With 100.00 invoiced, 150.00 leaves 50.00 and 80.00 leaves -20.00, so a negative
    // remainder is still proposed. Were the cancelled 500.00 counted, the third case would give
    // -450.00.
    const struct
    {
        const char* anterior; // payer invoice already written, or none
        const char* du;
        bool zerada;
        const char* pagante; // the payer proposal's value, "-" none
        bool complementar;
    } casos[] = {
        {nullptr, "0.00", false, "-", false},
        {nullptr, "0.00", true, "0.00", false},
        {"100.00", "150.00", false, "50.00", true},
        {"100.00", "80.00", false, "-20.00", true},
        {"100.00", "100.00", true, "-", false}, // never a zero complementary invoice
    };
    for (const auto& c : casos) {
        QString anterior;
        if (c.anterior)
            anterior = notaPagante(c.anterior, "NE");
        auto vp = std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
        auto nf = modulo();
        abrirLinha(*vp, c.du, "0.00", "0.00", false);
        {
            TGeradorNotasFiscais g(*vp, *nf);
            g.setDeveGerarNotaZerada(c.zerada);
            g.Gerar({m_linha});
        }
        std::vector<TProposta> pagantes;
        // The supplier's commission is still proposed in each case, so the payer's proposals are
        // picked out first.
        for (const TProposta& p : propostas(*nf))
            if (p.tipo == u"P"_s)
                pagantes.push_back(p);
        if (QByteArray(c.pagante) == "-") {
            EXPECT_TRUE(pagantes.empty()) << c.du;
        } else {
            ASSERT_EQ(pagantes.size(), 1u) << c.du;
            EXPECT_EQ(pagantes[0].valor, gnfValor(c.pagante)) << c.du;
            EXPECT_EQ(pagantes[0].complementar, c.complementar) << c.du;
        }
        // Removes the earlier invoice, items before their header, so that the next case does not
        // subtract it too.
        if (!anterior.isEmpty())
            executarDemo("DELETE FROM nota_fiscal_item WHERE nota_fiscal_id = '" + anterior.toUtf8() +
                         "'; DELETE FROM nota_fiscal WHERE nota_fiscal_id = '" + anterior.toUtf8() + "'");
    }
}

TEST_F(GeradorNotasFiscaisServidor, IssueDateSettingsTheStartDateWins)
{
    const struct
    {
        bool dataVenda;
        bool embarque;
        const char* esperado; // "venda", "inicio", "hoje"
    } casos[] = {{false, false, "hoje"}, {true, false, "venda"}, {true, true, "inicio"}, {false, true, "inicio"}};
    // Registered where franchises are on; read as off elsewhere.
    if (!GetParamManager().HasParam(u"EmitirNFsMasterDataEmbarque"_s))
        GetParamManager().RegisterParam(u"EmitirNFsMasterDataEmbarque"_s, false, TParamSystemScope::ssCompany,
                                        TParamPersistenceScope::psRemote);
    for (const auto& c : casos) {
        // Both settings are written on each pass, since the values of the previous case would
        // otherwise carry over.
        definir("NFUsarDataVenda", c.dataVenda);
        definir("EmitirNFsMasterDataEmbarque", c.embarque);
        auto vp = std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
        auto nf = modulo();
        abrirLinha(*vp, "30.00", "0.00", "0.00", false);
        {
            TGeradorNotasFiscais g(*vp, *nf);
            g.Gerar({m_linha});
        }
        const QDate esperado = QByteArray(c.esperado) == "venda"    ? vp->DATA_VENDA->AsDate()
                               : QByteArray(c.esperado) == "inicio" ? vp->DATA_INICIO->AsDate()
                                                                    : QDate::currentDate();
        // Without this check an empty dataset would pass, because the loop below would compare
        // nothing.
        ASSERT_FALSE(nf->cdsNotaFiscal->IsEmpty());
        TDataSetHelper::ForEachSemFiltro(*nf->cdsNotaFiscal,
                                         [&] { EXPECT_EQ(nf->DATA_EMISSAO->AsDate(), esperado) << c.esperado; });
    }
}

TEST_F(GeradorNotasFiscaisServidor, ATakerNotLoadedEndsTheRunAndAnInvalidTakerDropsOnlyItsInvoice)
{
    // A payer that is no person at all: the run stops, the index is cleared.
    {
        auto vp = std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
        auto nf = modulo();
        abrirLinha(*vp, "30.00", "0.00", "0.00", false);
        vp->cdsVendasProdutos->Edit();
        vp->PAGANTE_ID->setAsString(u"00000000-0000-0000-0000-00000000beef"_s);
        vp->cdsVendasProdutos->Post();
        // Declared after both modules and so destroyed before them, which keeps its references
        // valid even when Gerar throws.
        TGeradorNotasFiscais g(*vp, *nf);
        try {
            g.Gerar({m_linha});
            ADD_FAILURE() << "sem exceção";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith(u"Registro não encontrado: "_s)) << e.message().toStdString();
        }
        EXPECT_EQ(vp->cdsVendasProdutos->IndexFieldNames(), QString());
        // The constructor's import mode remains until the generator goes.
    }
    // A fixed supplier taker with a broken CPF: that invoice fails its check, the payer's stays.
    executarDemo("UPDATE regra_nota_fiscal SET fornecedor_tomador_id = md5('gnf-cpf-invalido')::uuid::text "
                 "WHERE descricao LIKE 'Cursos %'");
    recarregarRegras();
    auto vp = std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
    auto nf = modulo();
    abrirLinha(*vp, "30.00", "0.00", "0.00", false);
    {
        TGeradorNotasFiscais g(*vp, *nf);
        g.Gerar({m_linha});
    }
    EXPECT_FALSE(vp->Importando());
    EXPECT_EQ(tipos(propostas(*nf)), u"P"_s);
    // One item left means the dropped supplier invoice took its item with it.
    EXPECT_EQ(nf->cdsNotaFiscalItem->RecordCount(), 1);
    EXPECT_TRUE(vp->Erros().value(m_linha).contains(u"CPF ou CNPJ inválido."_s)) << vp->Erros().value(m_linha).toStdString();
}

TEST_F(GeradorNotasFiscaisServidor, RegeneratingASaleKeepsSavedInvoicesAndRebuildsOnlyProposals)
{
    auto vp = std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
    auto nf = modulo();
    abrirLinha(*vp, "30.00", "0.00", "0.00", false);
    {
        TGeradorNotasFiscais g(*vp, *nf);
        g.Gerar({m_linha});
    }
    ASSERT_EQ(tipos(propostas(*nf)), u"FP"_s);
    // The payer's invoice is saved; the supplier's stays a proposal.
    TDataSetHelper::ForEachSemFiltro(*nf->cdsNotaFiscal, [&] {
        // Ticks the payer's invoice alone. The unticked proposal must be removed before
        // ApplyUpdates, or it would be saved as well.
        nf->cdsNotaFiscal->Edit();
        nf->GERAR->setAsBoolean(nf->TIPO_TOMADOR->AsString() == u"P"_s);
        nf->cdsNotaFiscal->Post();
    });
    nf->RemoverNFsQueNaoSeraoGeradas();
    ASSERT_TRUE(nf->ApplyUpdates());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'"), u"1"_s);
    // Only the saved invoice's change-log row went with it.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE descricao LIKE 'Nota Fiscal gerada utilizando a regra: Cursos%' "
                        "AND log_id IN (SELECT nota_fiscal_id FROM nota_fiscal WHERE vendas_produtos_id = '" +
                        m_linha.toUtf8() + "')"),
              u"1"_s);
    // A change-log row has the id of its invoice, so a row whose id matches no invoice would be an
    // orphan of the removed proposal.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE descricao LIKE 'Nota Fiscal gerada utilizando a regra: Cursos%' "
                        "AND log_id NOT IN (SELECT nota_fiscal_id FROM nota_fiscal)"),
              u"0"_s);
    // Drops the client rows, so the saved invoice is no longer in memory when the next run starts.
    nf->cdsNotaFiscal->Close();
    abrirLinha(*vp, "45.00", "0.00", "0.00", false);
    {
        TGeradorNotasFiscais g(*vp, *nf);
        g.Gerar({m_linha});
    }
    // Saved 30.00: the payer part now gives a complementary 15.00, the supplier's 24.00 again.
    EXPECT_EQ(tipos(propostas(*nf)), u"FP"_s);
    vp->cdsVendasProdutos->Edit();
    vp->TAXA_DU->setAsCurrency(gnfValor("50.00"));
    vp->cdsVendasProdutos->Post();
    {
        TGeradorNotasFiscais g(*vp, *nf);
        g.AtualizarNFsVenda(vp->VENDAS_ID->AsString());
    }
    const auto ps = propostas(*nf);
    // Must hold before ps[1] is read, as it guarantees two proposals with the payer's second.
    ASSERT_EQ(tipos(ps), u"FP"_s);
    // 50.00 less the saved 30.00. The 15.00 proposal of the run before is replaced, not counted as
    // invoiced; otherwise 5.00 would remain.
    EXPECT_EQ(ps[1].valor, gnfValor("20.00"));
    EXPECT_TRUE(ps[1].complementar);
    // Two proposals and the saved payer invoice.
    EXPECT_EQ(nf->cdsNotaFiscal->RecordCount(), 3); // the saved one stays
}

} // namespace

namespace {

TEST_F(GeradorNotasFiscaisServidor, LinesStillToInvoiceWithAndWithoutTheLinesWithoutRevenue)
{
    // Revenue, card fee, invoices already written (total, ids); listed unticked / ticked.
    const struct
    {
        // The expectations follow one rule: a line is listed while revenue plus card fee exceeds
        // the invoiced total, and ticking adds lines with nothing left that have no invoice. So
        // -10.00 + 15.00 = 5.00 is listed both ways, while -10.00 + 10.00 = 0 needs the tick.
        const char* receitas;
        const char* cartao;
        const char* notas;
        bool comNota;
        bool semReceita;
        bool comSemReceita;
    } casos[] = {
        {"100.00", "0.00", "0.00", false, true, true},
        {"100.00", "0.00", "100.00", true, false, false},  // fully invoiced
        {"100.00", "0.00", "40.00", true, true, true},     // partly invoiced
        {"0.00", "0.00", "0.00", false, false, true},      // no revenue, no invoice
        {"0.00", "0.00", "0.00", true, false, false},      // no revenue, invoiced before
        {"-10.00", "10.00", "0.00", false, false, true},   // the card fee counts back in: 0
        {"-10.00", "15.00", "0.00", false, true, true},
    };
    auto dm = std::unique_ptr<TDmGeradorNotasFiscais>(TCustomDM::Criar<TDmGeradorNotasFiscais>());
    TQueryDataSet& ds = *dm->cdsVendasProdutos;
    ds.OpenEmpty();
    int i = 0;
    for (const auto& c : casos) {
        ds.Append();
        // The id is the index of the case, which lets the rows that pass the filter be matched
        // back to the table.
        dm->VENDAS_PRODUTOS_ID->setAsString(QString::number(i++));
        dm->RECEITAS->setAsCurrency(gnfValor(c.receitas));
        ds.FieldByName(u"TAXA_CARTAO_AGENCIA"_s).setAsCurrency(gnfValor(c.cartao));
        dm->NOTAS_FISCAIS_VALOR_TOTAL->setAsCurrency(gnfValor(c.notas));
        // Left null otherwise. This is what tells a line invoiced at zero from one with no
        // invoice, as both have a total of 0.00.
        if (c.comNota)
            dm->NOTAS_FISCAIS_ID->setAsString(u"nota"_s);
        ds.Post();
    }
    for (const bool semReceita : {false, true}) {
        // Applied twice to the same open rows, so the second setting has to replace the first.
        dm->FiltrarVendas(semReceita);
        QSet<QString> vistas;
        // The filter is what is being tested, so the walk must respect it, unlike the
        // ForEachSemFiltro walks above.
        TDataSetHelper::ForEach(ds, [&] { vistas.insert(dm->VENDAS_PRODUTOS_ID->AsString()); });
        for (int k = 0; k < int(std::size(casos)); ++k)
            EXPECT_EQ(vistas.contains(QString::number(k)), semReceita ? casos[k].comSemReceita : casos[k].semReceita)
                << "caso " << k << (semReceita ? " com" : " sem") << " vendas sem receita";
    }
}

} // namespace
