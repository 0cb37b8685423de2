/*
 * Follows invoices through numbering, preparation, printed or manual issue, cancelling, copying
 * and changes of value or date. Most tests insert rows by SQL, open them in an invoice module, run
 * one operation and query the server again, so they prove what was saved and not just what the
 * client shows. The status goes from NE to EM on issue and to CL on cancelling, and the operations
 * accept or refuse an invoice by it. Several tests mix an allowed and a refused invoice and expect
 * no pending change on either.
 */
#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/AjustarValorNF.h"
#include "invoices/CancelarNotaFiscal.h"
#include "invoices/CopiarNotaFiscal.h"
#include "invoices/EmissaoManualNF.h"
#include "invoices/NotaFiscalDataEmissao.h"
#include "invoices/NotaFiscalEmissao.h"
#include "invoices/NotaFiscalNumeracao.h"
#include "invoices/VerificarConsultaNF.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

Currency nfeValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Reads the status from the server, so a change held just on the client does not show here.
QString nfeSituacao(const QString& id)
{
    return valorDemo("SELECT situacao FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
}

TEST(AjustarValorNF, PercentualAoCentavoParaCimaEParaBaixo)
{
    // The result is rounded to the cent, not the increment. For 100.00 and -0.005 the result is
    // 99.995, which becomes 100.00; rounding the increment to -0.01 first would give 99.99.
    // Likewise 1234.56 with 0.01 gives 1234.683456, so 1234.68.
    struct Caso
    {
        const char *valor, *percentual, *resultado;
    } casos[] = {
        {"99.99", "10", "109.99"},   // 109.989
        {"99.99", "-10", "89.99"},   // 89.991
        {"200.00", "2.5", "205.00"},
        {"100.00", "-0.005", "100.00"}, // 99.995: the half of the result goes up
        {"0.01", "-100", "0"},
        {"1234.56", "0.01", "1234.68"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TAjustarValorNF::Ajustar(nfeValor(c.valor), nfeValor(c.percentual)), nfeValor(c.resultado))
            << c.valor << " " << c.percentual;
}

class NotaFiscalEmissao : public TNotasFiscaisServerTest
{
protected:
    // A series of its own, so that its numbers are the test's alone.
    QByteArray serieNova()
    {
        // The upper bound is exclusive, so the series runs from T1000 to T9998. Storing it in the
        // parameter makes the numbering use it.
        const QByteArray serie = "T" + QByteArray::number(QRandomGenerator::global()->bounded(1000, 9999));
        definir("SerieRPS", QString::fromLatin1(serie));
        return serie;
    }
};

TEST_F(NotaFiscalEmissao, NumeraPelaDataDeEmissaoAPartirDoProximoNumero)
{
    const QByteArray serie = serieNova();
    // Number 40 is already taken in this series, so numbering has to go on at 41.
    inserirNota("NE", {"1.00"}, "40", "'" + serie + "'");
    auto nf = modulo();
    const QDate mes(2027, 3, 1);
    // The invoices are created out of date order on purpose: day 5 must get 41, day 7 gets 42 and
    // day 10 gets 43, although day 10 was entered first.
    for (int dia : {10, 5, 7, 20}) {
        novaNota(*nf, {"10.00"});
        nf->DATA_EMISSAO->setAsDate(mes.addDays(dia - 1));
        // This one already has a number and a series, and must keep both.
        if (dia == 20) {
            nf->NUMERO->setAsInteger(12);
            nf->SERIE->setAsString(u"X"_s);
        }
        nf->cdsNotaFiscal->Post();
    }
    TNotaFiscalNumeracao::GerarNumeros(*nf);
    QStringList numeros;
    TDataSetHelper::ForEach(*nf->cdsNotaFiscal, [&] {
        numeros << u"%1:%2/%3"_s.arg(nf->DATA_EMISSAO->AsDate().day()).arg(nf->NUMERO->AsInteger()).arg(nf->SERIE->AsString().trimmed());
    });
    const QString s = QString::fromLatin1(serie);
    // Listed in the order of entry, not of date: the sorting used for numbering must be gone
    // again, as the index check below confirms.
    EXPECT_EQ(numeros, (QStringList{u"10:43/"_s + s, u"5:41/"_s + s, u"7:42/"_s + s, u"20:12/X"_s}));
    EXPECT_TRUE(nf->cdsNotaFiscal->IndexFieldNames().isEmpty());
    ASSERT_TRUE(nf->ApplyUpdates());
    // The invoice of series X falls outside this query, leaving the 40 inserted above and the
    // three new numbers.
    EXPECT_EQ(valorDemo("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM nota_fiscal WHERE serie = '" + serie + "'"),
              u"40,41,42,43"_s);
}

TEST_F(NotaFiscalEmissao, RemoverNumeracaoLimpaESalvaOuNadaMuda)
{
    const QByteArray serie = serieNova();
    const QString a = inserirNota("NE", {"10.00"}, "501", "'" + serie + "'");
    const QString b = inserirNota("NE", {"20.00"}, "502", "'" + serie + "'");
    auto nf = modulo();
    abrirVarias(*nf, {a, b});
    TNotaFiscalNumeracao::RemoverNumeracao(*nf);
    // No ApplyUpdates is called here, so the zero count shows that RemoverNumeracao saves by
    // itself.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE serie = '" + serie + "'"), u"0"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE numero IS NULL AND nota_fiscal_id IN ('" + a.toUtf8() +
                        "','" + b.toUtf8() + "')"),
              u"2"_s);
    // An issued invoice among them refuses the loop: nothing is left pending, nothing saved.
    abrirVarias(*nf, {nfdemo::Id("em"), a});
    EXPECT_EQ(mensagemFinanceira([&] { TNotaFiscalNumeracao::RemoverNumeracao(*nf); }),
              u"Não é permitido alterar uma nota Emitida"_s);
    EXPECT_EQ(nf->cdsNotaFiscal->ChangeCount(), 0);
    EXPECT_EQ(valorDemo("SELECT numero FROM nota_fiscal WHERE nota_fiscal_id = md5('nota-fiscal-demo-em')::uuid::text"),
              u"9001"_s);
}

TEST_F(NotaFiscalEmissao, DoisClientesNumerandoJuntosOSegundoRecebeNumeroJaUtilizado)
{
    serieNova();
    auto primeiro = modulo();
    auto segundo = modulo();
    // Both modules take their number before either one saves, so both arrive at the same one.
    for (auto* nf : {primeiro.get(), segundo.get()}) {
        novaNota(*nf, {"10.00"});
        nf->cdsNotaFiscal->Post();
        TNotaFiscalNumeracao::GerarNumeros(*nf);
    }
    EXPECT_EQ(primeiro->NUMERO->AsInteger(), segundo->NUMERO->AsInteger());
    ASSERT_TRUE(primeiro->ApplyUpdates());
    // The clash comes to light when the second client saves. Its changes stay pending afterwards,
    // so the entered invoice is not lost.
    EXPECT_EQ(mensagemFinanceira([&] { segundo->ApplyUpdates(); }), u"Número já utilizado."_s);
    EXPECT_GT(segundo->cdsNotaFiscal->ChangeCount(), 0);
}

TEST_F(NotaFiscalEmissao, PreparacaoRecusaEmitidasMarcaNotasSemItensECalculaTributosAproximados)
{
    auto nf = modulo();
    abrirVarias(*nf, {nfdemo::Id("ne"), nfdemo::Id("em")});
    TNotaFiscalEmissao emissao(*nf);
    EXPECT_EQ(mensagemFinanceira([&] { emissao.PrepararNotasParaEmissao(); }),
              u"Não é possível emitir notas fiscais com a situação \"Emitida\"."_s);
    EXPECT_EQ(nf->cdsNotaFiscal->ChangeCount(), 0);

    // An invoice with no items, opened next to a demo invoice so that the faulty one has to be
    // told apart.
    const QString semItens = inserirNota("NE", {});
    abrirVarias(*nf, {semItens, nfdemo::Id("ne")});
    EXPECT_EQ(mensagemFinanceira([&] { emissao.PrepararNotasParaEmissao(); }),
              u"Existem Notas Fiscais sem itens.\r\nNão é possível continuar a emissão."_s);
    // The refusal also marks the faulty row on the client, so the test moves to that row before
    // reading its error and flag.
    ASSERT_TRUE(nf->cdsNotaFiscal->LocateRecordByPk(semItens));
    EXPECT_EQ(nf->ERROS->AsString(), u"Item da Nota Fiscal é obrigatório."_s);
    EXPECT_FALSE(nf->VALIDA->AsBoolean());

    definir("PercAproxTributos", u"10"_s);
    // One rate is written with a decimal comma and the next with a point; both must be read. The
    // rates add up, 10 + 5.5 + 3.25 = 18.75, and 18.75% of 200.00 is 37.50, all of it on the
    // single item.
    definir("PercAproxTributoEstadual", u"5,5"_s);
    definir("PercAproxTributoFederal", u"3.25"_s);
    const QString comItem = inserirNota("NE", {"200.00"});
    abrirVarias(*nf, {comItem});
    emissao.PrepararNotasParaEmissao();
    EXPECT_DOUBLE_EQ(nf->PERCENTUAL_APROX_TRIBUTOS->AsFloat(), 18.75);
    EXPECT_EQ(nf->VALOR_APROX_TRIBUTOS->AsCurrency(), nfeValor("37.50"));
    EXPECT_EQ(nf->ITEM_VALOR_APROX_TRIBUTOS->AsCurrency(), nfeValor("37.50"));
}

TEST_F(NotaFiscalEmissao, ImpressaEmiteImprimeUmaVezEGrava)
{
    serieNova();
    const QString id = inserirNota("NE", {"150.00"});
    auto nf = modulo();
    // Two invoices are open, but just the current one may be issued; the last check of the test
    // finds the other still NE.
    abrirVarias(*nf, {id, nfdemo::Id("ne")});
    ASSERT_TRUE(nf->cdsNotaFiscal->LocateRecordByPk(id));
    int impressoes = 0;
    TNotaFiscalEmissaoImpressa impressa(*nf);
    // The callback stands in for the printing. While it runs the dataset shows one invoice, and
    // afterwards the filter is off and the same invoice is current.
    impressa.ImprimirNotaFiscalAtual([&] {
        ++impressoes;
        EXPECT_EQ(nf->cdsNotaFiscal->RecordCount(), 1); // the one invoice
    });
    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(nfeSituacao(id), u"EM"_s);
    EXPECT_FALSE(valorDemo("SELECT numero FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'").isEmpty());
    EXPECT_FALSE(valorDemo("SELECT impressa_gerada_em FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'").isEmpty());
    EXPECT_FALSE(nf->cdsNotaFiscal->Filtered());
    EXPECT_EQ(nf->NOTA_FISCAL_ID->AsString(), id);
    // Through the same operation again it is refused as issued, and nothing prints.
    EXPECT_EQ(mensagemFinanceira([&] { impressa.ImprimirNotaFiscalAtual([&] { ++impressoes; }); }),
              u"Não é possível emitir notas fiscais com a situação \"Emitida\"."_s);
    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(nfeSituacao(nfdemo::Id("ne")), u"NE"_s);
}

TEST_F(NotaFiscalEmissao, EmissaoManualNumeraEMarcaECancelamentoSoDeEmitidas)
{
    const QByteArray serie = serieNova();
    const QString id = inserirNota("NE", {"80.00"});
    auto nf = modulo();
    abrirVarias(*nf, {id});
    // Cancelling is tried before the issue and must be refused; the same call succeeds once the
    // invoice is EM.
    EXPECT_EQ(mensagemFinanceira([&] { TCancelarNotaFiscal::Executar(*nf); }),
              u"Só é possível cancelar Notas Fiscais emitidas."_s);
    // A number made of blanks counts as missing.
    EXPECT_EQ(mensagemFinanceira([&] { TEmissaoManualNF::Executar(*nf, u"  "_s); }),
              u"É necessário informar o número da NFS-e gerado pela prefeitura."_s);
    TEmissaoManualNF::Executar(*nf, u"2027000123"_s);
    // Joining with || turns the whole text null if one column is null, so this comparison also
    // proves that each column is filled. The number is 1 because the series is new.
    EXPECT_EQ(valorDemo("SELECT situacao || '|' || emissao_manual || '|' || nfse_numero || '|' || numero || '|' || serie "
                        "FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'"),
              u"EM|1|2027000123|1|"_s + QString::fromLatin1(serie));
    EXPECT_EQ(mensagemFinanceira([&] { TEmissaoManualNF::Executar(*nf, u"9"_s); }),
              u"Não é possível emitir notas fiscais com a situação \"Emitida\"."_s);
    TCancelarNotaFiscal::Executar(*nf);
    EXPECT_EQ(nfeSituacao(id), u"CL"_s);
    EXPECT_FALSE(valorDemo("SELECT cancelada_em FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'").isEmpty());
}

TEST_F(NotaFiscalEmissao, CopiaParaReemissaoSoDeCanceladas)
{
    const QString cancelada = inserirNota("CL", {"600.00", "400.00"}, "777", "'C'", "DATE '2027-02-14'");
    auto nf = modulo();
    // The issued invoice in the selection blocks the copy of the cancelled one too.
    abrirVarias(*nf, {cancelada, nfdemo::Id("em")});
    EXPECT_EQ(mensagemFinanceira([&] { TCopiarNotaFiscal::Executar(*nf); }),
              u"A cópia para reemissão é permitida apenas para notas fiscais canceladas."_s);
    EXPECT_EQ(nf->cdsNotaFiscal->ChangeCount(), 0);

    abrirVarias(*nf, {cancelada});
    TCopiarNotaFiscal::Executar(*nf);
    // The id of the copy is not known here, so it is looked up by taker and date, leaving out the
    // original. Taking the newest row keeps copies from earlier runs out.
    const QString copia = valorDemo("SELECT nota_fiscal_id FROM nota_fiscal WHERE nome_razao_social = 'Tomador de teste' "
                                    "AND data_emissao = DATE '2027-02-14' AND nota_fiscal_id <> '" + cancelada.toUtf8() +
                                    "' ORDER BY cadastrado_em DESC LIMIT 1");
    ASSERT_FALSE(copia.isEmpty());
    // The copy starts again as NE with no number. The coalesce is needed because a null number
    // would make the whole text null. The total is 600.00 + 400.00.
    EXPECT_EQ(valorDemo("SELECT situacao || '|' || coalesce(numero::text, '-') || '|' || valor_total FROM nota_fiscal "
                        "WHERE nota_fiscal_id = '" + copia.toUtf8() + "'"),
              u"NE|-|1000.0000"_s);
    EXPECT_EQ(valorDemo("SELECT string_agg(valor_total::text, ',' ORDER BY valor_total) FROM nota_fiscal_item "
                        "WHERE nota_fiscal_id = '" + copia.toUtf8() + "'"),
              u"400.0000,600.0000"_s);
    EXPECT_EQ(nfeSituacao(cancelada), u"CL"_s);
}

TEST_F(NotaFiscalEmissao, AjusteDeValorGravaOuNadaEnvia)
{
    const QString id = inserirNota("NE", {"99.99", "200.00"});
    // Declared before the module and so destroyed after it, since the datasets use this connection
    // until they go.
    TConexaoDemoContada contada;
    auto nf = modulo();
    for (TQueryDataSet* ds : nf->QueryDataSets())
        ds->setClientConnection(contada.semPosse());
    abrirVarias(*nf, {id, nfdemo::Id("em")});
    // A default Currency is zero, and an adjustment of zero percent must send nothing to the
    // server.
    TAjustarValorNF::Executar(*nf, {id}, Currency());
    EXPECT_EQ(contada.gravacoes, 0);
    TAjustarValorNF::Executar(*nf, {id}, nfeValor("10"));
    // One write carries both items and the header: 99.99 becomes 109.99, 200.00 becomes 220.00,
    // and the total is 329.99.
    EXPECT_EQ(contada.gravacoes, 1);
    EXPECT_EQ(valorDemo("SELECT string_agg(valor_total::text, ',' ORDER BY valor_total) FROM nota_fiscal_item "
                        "WHERE nota_fiscal_id = '" + id.toUtf8() + "'"),
              u"109.9900,220.0000"_s);
    EXPECT_EQ(valorDemo("SELECT valor_total FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'"), u"329.9900"_s);
    // The replace turns the literal into "Não é permitido alterar uma nota Emitida", the same text
    // the other refusals expect.
    EXPECT_EQ(mensagemFinanceira([&] { TAjustarValorNF::Executar(*nf, {nfdemo::Id("em")}, nfeValor("10")); }),
              u"Não é possível alterar uma nota Emitida"_s.replace(u"Não é possível"_s, u"Não é permitido"_s));
    EXPECT_EQ(nf->cdsNotaFiscal->ChangeCount(), 0);
    EXPECT_FALSE(nf->cdsNotaFiscal->Filtered());
}

TEST_F(NotaFiscalEmissao, DataDeEmissaoDeTodasOuDeNenhuma)
{
    const QString a = inserirNota("NE", {"10.00"});
    const QString b = inserirNota("NE", {"20.00"});
    auto nf = modulo();
    abrirVarias(*nf, {a, b});
    nf->cdsNotaFiscal->FetchAllDetails(true);
    TNotaFiscalDataEmissao::AlterarDataEmissao(*nf, QDate(2027, 5, 2));
    // DISTINCT folds equal dates into one, so a single date in the result means both invoices have
    // it.
    EXPECT_EQ(valorDemo("SELECT string_agg(DISTINCT data_emissao::text, ',') FROM nota_fiscal WHERE nota_fiscal_id IN ('" +
                        a.toUtf8() + "','" + b.toUtf8() + "')"),
              u"2027-05-02"_s);
    abrirVarias(*nf, {a, nfdemo::Id("em")});
    nf->cdsNotaFiscal->FetchAllDetails(true);
    EXPECT_EQ(mensagemFinanceira([&] { TNotaFiscalDataEmissao::AlterarDataEmissao(*nf, QDate(2027, 6, 1)); }),
              u"Não é permitido alterar uma nota Emitida"_s);
    EXPECT_EQ(nf->cdsNotaFiscal->ChangeCount(), 0);
    EXPECT_TRUE(TVerificarConsultaNF::ExistemNFsImpressas(*nf));
    // After the search the dataset stands on the issued invoice, not on the NE one.
    EXPECT_EQ(nf->SITUACAO->AsString(), u"EM"_s);
    // An empty message means nothing was thrown: an issued invoice is no obstacle to this check, a
    // cancelled one is.
    EXPECT_EQ(mensagemFinanceira([&] { TVerificarConsultaNF::VerificarExistenciaDeNotasCanceladas(*nf); }), QString());
    abrirVarias(*nf, {a, nfdemo::Id("cl")});
    EXPECT_EQ(mensagemFinanceira([&] { TVerificarConsultaNF::VerificarExistenciaDeNotasCanceladas(*nf); }),
              u"Existem notas fiscais excluídas na consulta.\r\nRealize nova consulta para trazer somente notas fiscais não "
              "excluídas."_s);
}

} // namespace
