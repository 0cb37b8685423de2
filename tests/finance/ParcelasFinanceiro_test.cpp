/*
 * Checks how posting a payable entry turns it into a series of instalments. The fixture fills an
 * entry, its category lines and a request row in cdsParcelas, and leaves the entry itself
 * unposted; the test's own Post on cdsFinanceiro then creates and saves the series. The saved rows
 * are read back by SQL as one text per instalment, and the module is checked for what it shows
 * afterwards. A partial payment, which splits off the unpaid balance, and a refused save go
 * through the same Post.
 */
#include "FinanceServerTest.h"

#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroParcelas.h"
#include "platform/ClientDataSet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

QByteArray paSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// The module lives in the fixture, already set to payables, because the tests go on to look at its
// state after the series was saved.
class ParcelasFinanceiro : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        // When the base skips, dm stays null and the person is not inserted; the test body does
        // not run either.
        if (IsSkipped())
            return;
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + paSql(nomeUnico("Locador"))
                           + ", 'J') RETURNING pessoa_id");
        dm = moduloFinanceiro();
        dm->setTipoLancamento(tlPagar);
        dm->cdsFinanceiro->setClientConnection(conexao.semPosse());
    }

    // A new payable with its lines (category, description, value) and the
    // request, posted.
    void novo(const char* descricao, const QString& numero, const QDate& vencimento,
              const std::vector<std::pair<const char*, const char*>>& linhas, int quantidade,
              TPeriodicidade periodicidade, bool usarVencimento = false)
    {
        // Prepares everything but does not post the entry, so a test can still change fields
        // before its own Post starts the series.
        TDmFinanceiro& f = *dm;
        novoLancamento(f, pessoa, QString::fromUtf8(descricao), vencimento);
        // An empty numero leaves the field untouched, which is the case where the server has to
        // give the number.
        if (!numero.isEmpty())
            f.NUMERO->setAsString(numero);
        // Twenty days before the due date, so the first instalment shows "false" when serie
        // compares its issue and due dates.
        f.EMISSAO->setAsDate(vencimento.addDays(-20));
        f.cdsFinanceiro->FetchDetails({f.Categorias()->cds});
        Currency total;
        for (const auto& [linha, valor] : linhas) {
            f.Categorias()->Adicionar(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"_s, QString::fromUtf8(linha), coManual,
                                      *Currency::parse(QString::fromLatin1(valor)));
            f.Categorias()->cds->Post();
            // Read back from the posted line and not from the text, so the entry's value is the
            // sum of what the lines really hold.
            total += f.Categorias()->VALOR->AsCurrency();
        }
        f.VALOR->setAsCurrency(total);
        // The request is a row of its own. quantidade counts the instalments to add, so 3 gives a
        // series of four.
        TClientDataSet& p = *f.cdsParcelas;
        p.Append();
        p.FieldByName(u"QUANTIDADE"_s).setAsInteger(quantidade);
        p.FieldByName(u"PERIODICIDADE"_s).setAsInteger(int(periodicidade));
        p.FieldByName(u"USARDATAVENCIMENTO"_s).setAsBoolean(usarVencimento);
        p.Post();
    }
    // "description|number|due|issue|value|final|status|lines" of the series saved
    // with the entry.
    QStringList serie(const QString& descricao)
    {
        // Rows are limited to this test's person and to descriptions with the given prefix, as one
        // test saves two series for the same person. string_agg leaves out NULLs, so an entry
        // without category lines would vanish from the list instead of showing an empty part. The
        // description breaks ties between equal due dates.
        return valorDemo("SELECT string_agg(f.descricao || '|' || f.numero || '|' "
                         "|| f.vencimento || '|' || "
                         "(f.emissao = f.vencimento) || '|' || "
                         "f.valor::numeric(19,2) || '|' || "
                         "f.valor_final::numeric(19,2) || '|' || "
                         "f.status_pagamento || '|' || "
                         "(SELECT string_agg(c.valor::numeric(19,2)::text, ',' "
                         "ORDER BY c.ordem) FROM financeiro_categoria c "
                         "WHERE c.financeiro_id = f.financeiro_id), ';' ORDER BY "
                         "f.vencimento, f.descricao) "
                         "FROM financeiro f WHERE f.pessoa_id = "
                         + paSql(pessoa) + " AND f.descricao LIKE " + paSql(descricao + u"%"_s))
            .split(u';', Qt::SkipEmptyParts);
    }

    // Declared before dm on purpose to be kept: members are destroyed in reverse order, so the
    // module goes before the connection it uses.
    TConexaoDemoContada conexao;
    std::unique_ptr<TDmFinanceiro> dm;
    QString pessoa;
};

// Each instalment is numbered as the first: "120-1", "120-2"...
TEST_F(ParcelasFinanceiro, ParcelasMensaisContadasDoVencimento)
{
    // Due dates ahead of today: a new instalment keeps today's issue date.
    novo("Aluguel", u"120"_s, QDate(2030, 1, 31), {{"Aluguel", "1500.00"}, {"Zerada", "0"}}, 3,
         TPeriodicidade::pMensal);
    dm->cdsFinanceiro->Post();
    // Due dates are counted from the first one: 31 January gives 28 February, then 31 March again
    // and not 28 March. The line worth zero stays on the first instalment and is not copied to the
    // others.
    EXPECT_EQ(serie(u"Aluguel"_s), (QStringList{u"Aluguel 1/4|120-1|2030-01-31|false|1500.00|1500.00|0|1500.00,0.00"_s,
                                                u"Aluguel 2/4|120-2|2030-02-28|false|1500.00|1500.00|3|1500.00"_s,
                                                u"Aluguel 3/4|120-3|2030-03-31|false|1500.00|1500.00|3|1500.00"_s,
                                                u"Aluguel 4/4|120-4|2030-04-30|false|1500.00|1500.00|3|1500.00"_s}))
        << serie(u"Aluguel"_s).join(u'\n').toStdString();
    EXPECT_EQ(dm->DESCRICAO->AsString(), u"Aluguel 1/4"_s) << "back on the entry";
    // The request is used up, so posting the entry again does not find it and start another
    // series.
    EXPECT_TRUE(dm->cdsParcelas->IsEmpty());
}

// A number that already ends in an instalment suffix is kept as it is on all three. The interval
// is 14 days: 10 March, 24 March, 7 April. Using the due date as issue date affects the added
// instalments, while the first keeps its own.
TEST_F(ParcelasFinanceiro, QuinzenalComNumeroJaParceladoEEmissaoNoVencimento)
{
    novo("Seguro", u"77-2"_s, QDate(2030, 3, 10), {{"Seguro", "80.00"}}, 2, TPeriodicidade::pQuinzenal, true);
    dm->cdsFinanceiro->Post();
    EXPECT_EQ(serie(u"Seguro"_s), (QStringList{u"Seguro 1/3|77-2|2030-03-10|false|80.00|80.00|0|80.00"_s,
                                               u"Seguro 2/3|77-2|2030-03-24|true|80.00|80.00|3|80.00"_s,
                                               u"Seguro 3/3|77-2|2030-04-07|true|80.00|80.00|3|80.00"_s}));
}

TEST_F(ParcelasFinanceiro, SemNumeroOLancamentoEGravadoAntesEASerieLevaONumeroDoServidor)
{
    novo("Internet", QString(), QDate(2030, 7, 5), {{"Internet", "99.90"}}, 1, TPeriodicidade::pSemanal);
    dm->cdsFinanceiro->Post();
    const QStringList s = serie(u"Internet"_s);
    ASSERT_EQ(s.size(), 2) << s.join(u'\n').toStdString();
    // Takes the second field of the row and cuts it at the first hyphen, leaving the number the
    // server gave without its "-1".
    const QString numero = s[0].section(u'|', 1, 1).section(u'-', 0, 0);
    EXPECT_FALSE(numero.isEmpty());
    EXPECT_EQ(s[0], u"Internet 1/2|%1-1|2030-07-05|false|99.90|99.90|0|99.90"_s.arg(numero));
    EXPECT_EQ(s[1], u"Internet 2/2|%1-2|2030-07-12|false|99.90|99.90|3|99.90"_s.arg(numero));
    // The module must show the number with its suffix as well, with nothing left to save.
    EXPECT_EQ(dm->NUMERO->AsString(), numero + u"-1"_s);
    EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0);
}

// Each line's share of the balance is rounded to the cent: 33.33 × 60 / 100 = 19.998 is 20.00, so
// the three shares already make the balance and no line takes a remainder.
TEST_F(ParcelasFinanceiro, SaldoDeUmPagamentoParcial)
{
    // pago is in whole currency units, unlike the line values, which are decimal text.
    struct Caso
    {
        const char* descricao;
        std::vector<std::pair<const char*, const char*>> linhas;
        int pago;
        QStringList serie;
    };
    // Paying 400 of 1000 leaves 60 percent: 360.00 and 240.00 go to the balance, 240.00 and 160.00
    // stay. The lines that stay are what is left after the rounded share is taken: 33.34 - 20.00 =
    // 13.34.
    const Caso casos[] = {
        {"Pacote", {{"A", "600.00"}, {"B", "400.00"}}, 400,
         {u"Pacote 1/2|300-1|2030-05-15|false|1000.00|400.00|2|240.00,160.00"_s,
          u"Pacote 2/2|300-2|2030-05-15|false|600.00|600.00|3|360.00,240.00"_s}},
        {"Terços", {{"A", "33.33"}, {"B", "33.33"}, {"C", "33.34"}}, 40,
         {u"Terços 1/2|300-1|2030-05-15|false|100.00|40.00|2|13.33,13.33,13.34"_s,
          u"Terços 2/2|300-2|2030-05-15|false|60.00|60.00|3|20.00,20.00,20.00"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        novo(c.descricao, u"300"_s, QDate(2030, 5, 15), c.linhas, 0, TPeriodicidade::pMensal);
        // Removes the request row that novo posted, so the second instalment can come only from
        // the unpaid balance.
        dm->cdsParcelas->EmptyDataSet();
        TDmFinanceiro& f = *dm;
        // This status asks for the balance to become a new entry. It has to be set before the Post
        // below, which acts on it.
        f.STATUS_PAGAMENTO->setAsInteger(spParcialGerar);
        f.cdsFinanceiro->FetchDetails({f.Movimentacoes()->cds});
        f.AdicionarMovimentacao(ContaBBMatriz, u"fc9f5c65-71b2-4bab-ba56-aee44fe6d998"_s);
        f.Movimentacoes()->DATA->setAsDate(QDate(2030, 5, 15));
        f.Movimentacoes()->VALOR_ABSOLUTO->setAsCurrency(Currency::fromUnits(c.pago));
        f.Movimentacoes()->cds->Post();
        f.cdsFinanceiro->Post();
        const QString descricao = QString::fromUtf8(c.descricao);
        EXPECT_EQ(serie(descricao), c.serie) << serie(descricao).join(u'\n').toStdString();
    }
}

// The series is built before the server answers, so a refusal has to take it apart again: one
// record, the description without "1/3" and the number without "-1".
TEST_F(ParcelasFinanceiro, GravacaoRecusadaDeixaOLancamentoSemParcelas)
{
    novo("Condomínio", u"55"_s, QDate(2030, 6, 10), {{"Condomínio", "300.00"}}, 2, TPeriodicidade::pMensal);
    // The person does not exist on the server: the save is refused.
    dm->PESSOA_ID->setAsString(u"00000000-0000-0000-0000-00000000dead"_s);
    const QString mensagem = mensagemFinanceira([&] { dm->cdsFinanceiro->Post(); });
    EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8(TFinanceiroParcelas::MensagemFalhaGravacao)))
        << mensagem.toStdString();
    ASSERT_EQ(dm->cdsFinanceiro->RecordCount(), 1);
    EXPECT_EQ(dm->DESCRICAO->AsString(), u"Condomínio"_s);
    EXPECT_EQ(dm->NUMERO->AsString(), u"55"_s);
    EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 1) << "the user's entry, to be saved again";
    EXPECT_EQ(dm->Categorias()->cds->RecordCount(), 1);
}

} // namespace
