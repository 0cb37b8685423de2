// The marketing lists against the local server: birthdays within a period of at most 31 days,
// also across the year end.
#include "PessoaServidorTeste.h"

#include "data/DateUtilsZinvo.h"
#include "data/QueryDataSet.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/MarketingDataClient.h"
#include "registers/ui/FormAniversariantes.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

class Aniversariantes : public TPessoaServidorTest
{
protected:
    // A person born on that day, with a name of this run.
    static QString nascido(const char* prefixo, const QDate& nascimento)
    {
        const QString nome = nomeUnico(prefixo);
        valorDemo("INSERT INTO pessoa (nome, tipo, data_nascimento) VALUES ('" + nome.toUtf8() + "', 'F', '" +
                  nascimento.toString(Qt::ISODate).toUtf8() + "') RETURNING 1");
        return nome;
    }
    static QStringList nomes(TDmAniversariantes& dm, const QDate& inicio, const QDate& fim)
    {
        TQueryDataSet& ds = *dm.cdsAniversariantes;
        ds.Close();
        ds.Params().ParamByName(u"DATA_INICIO"_s).Value = inicio;
        ds.Params().ParamByName(u"DATA_FIM"_s).Value = fim;
        ds.Open();
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << dm.NOME->AsString();
        return r;
    }
    // The message a search shows, empty when it ran.
    static QString pesquisar(TFormAniversariantes& f)
    {
        QString mensagem;
        SetTratadorExcecaoTela([&mensagem](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& ex) {
                mensagem = ex.message();
            }
        });
        try {
            f.ActionPesquisarExecute();
        } catch (const Exception& ex) {
            mensagem = ex.message();
        }
        SetTratadorExcecaoTela(nullptr);
        return mensagem;
    }
};

} // namespace

TEST_F(Aniversariantes, APeriodAcrossTheYearEndFindsBothMonthsInCalendarOrder)
{
    const QString natal = nascido("Natal", QDate(1980, 12, 25));
    const QString reis = nascido("Reis", QDate(1992, 1, 5));
    const QString junho = nascido("Junho", QDate(1975, 6, 15));
    std::unique_ptr<TDmAniversariantes> dm(TCustomDM::Criar<TDmAniversariantes>());
    const QStringList achados = nomes(*dm, QDate(2026, 12, 20), QDate(2027, 1, 10));
    EXPECT_TRUE(achados.contains(natal));
    EXPECT_TRUE(achados.contains(reis));
    EXPECT_FALSE(achados.contains(junho));
    EXPECT_LT(achados.indexOf(natal), achados.indexOf(reis)) << "December before January";
    // Within one year the bounds count.
    const QStringList junhoAchados = nomes(*dm, QDate(2026, 6, 15), QDate(2026, 6, 15));
    EXPECT_TRUE(junhoAchados.contains(junho));
    // The age today.
    ASSERT_TRUE(dm->cdsAniversariantes->Locate(u"NOME"_s, junho));
    EXPECT_EQ(dm->IDADE->AsInteger(), TDateUtilsZinvo::Idade(QDate(1975, 6, 15)));
    EXPECT_FALSE(nomes(*dm, QDate(2026, 6, 16), QDate(2026, 7, 10)).contains(junho));
}

TEST_F(Aniversariantes, APeriodOf31DaysIsAcceptedAnd32Refused)
{
    TFormAniversariantes f;
    f.SetStoreGrid(false);
    f.Periodo->SetDataInicio(QDate(2026, 12, 1));
    f.Periodo->SetDataFim(QDate(2027, 1, 1));
    EXPECT_EQ(pesquisar(f), QString());
    EXPECT_TRUE(f.DataSet()->Active());
    f.Periodo->SetDataFim(QDate(2027, 1, 2));
    EXPECT_EQ(pesquisar(f), u"Período não pode ser superior a 31 dias."_s);
    f.Periodo->SetDataFim(QDate());
    EXPECT_FALSE(pesquisar(f).isEmpty()) << "both dates are required";
}
