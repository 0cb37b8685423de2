// The marketing lists against the local server: birthdays within a period of at most 31 days,
// also across the year end.
#include "MensagemTela.h"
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
    // Runs the birthday query for a period and gives the names in the order of the data set. It
    // closes the data set first, because the new parameters take effect when it is opened again.
    // The data set stays open on return, so a caller can go on reading the rows of the last
    // period.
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
        // Catches the error both when the screen shows it and when the action throws it.
        return mensagemMostrada([&f] { f.ActionPesquisarExecute(); });
    }
};

} // namespace

TEST_F(Aniversariantes, APeriodAcrossTheYearEndFindsBothMonthsInCalendarOrder)
{
    const QString natal = nascido("Natal", QDate(1980, 12, 25));
    const QString reis = nascido("Reis", QDate(1992, 1, 5));
    const QString junho = nascido("Junho", QDate(1975, 6, 15));
    std::unique_ptr<TDmAniversariantes> dm(TCustomDM::Criar<TDmAniversariantes>());
    // Only day and month count, not the year of birth: 25 December and 5 January fall between 20
    // December and 10 January, 15 June does not. The test looks for its own names instead of
    // comparing the whole list, since other people in the database may share these birthdays.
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
    // Starting one day after the birthday leaves the person out.
    EXPECT_FALSE(nomes(*dm, QDate(2026, 6, 16), QDate(2026, 7, 10)).contains(junho));
}

TEST_F(Aniversariantes, APeriodOf31DaysIsAcceptedAnd32Refused)
{
    TFormAniversariantes f;
    f.SetStoreGrid(false);
    f.Periodo->SetDataInicio(QDate(2026, 12, 1));
    // The limit is on the difference between the dates: 1 December to 1 January is 31 days,
    // although it touches 32 calendar days. One day more, 2 January, is refused.
    f.Periodo->SetDataFim(QDate(2027, 1, 1));
    EXPECT_EQ(pesquisar(f), QString());
    EXPECT_TRUE(f.DataSet()->Active());
    f.Periodo->SetDataFim(QDate(2027, 1, 2));
    EXPECT_EQ(pesquisar(f), u"Período não pode ser superior a 31 dias."_s);
    // A null date clears the end of the period.
    f.Periodo->SetDataFim(QDate());
    EXPECT_FALSE(pesquisar(f).isEmpty()) << "both dates are required";
}

// --- e-mail by client and the labels, on the screens of the commission library ------------------

#include "commissions/EtiquetaReport.h"
#include <QToolButton>
#include "commissions/ui/FormsMarketing.h"
#include "commissions/ui/RegistrarTelasComissoes.h"
#include "data/LookupData.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/GridTableView.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "registers/DmProduto.h"
#include "registers/EmpresaDisponiveis.h"
#include "reports/SaidaRelatorio.h"
#include "sales/DmNavio.h"
#include "sales/DmPacote.h"
#include "sales/ui/DmNavioRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "ParametrosSMTPTeste.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// The preview writes the prepared labels to a PDF instead.
class TSaidaPDF : public TSaidaRelatorio
{
public:
    explicit TSaidaPDF(QString arquivo) : Arquivo(std::move(arquivo)) {}
    // Takes the pages already prepared by the report and writes them to Arquivo, so a test can
    // read what the user would see in the preview.
    void Visualizar(TCustomDmReport& m) override
    {
        TRelatorioExportacaoPDF::Exportar(m.Report().Preparado(), Arquivo, m.Report().Nome);
    }
    // Sends nothing to a printer and reports that nothing was printed.
    bool Imprimir(TRelatorio&) override { return false; }
    QString Arquivo;
};

// Adds what the marketing screens need on top of the birthday fixture: the lookups, the available
// companies and the screens of the commission library.
class ListasMarketing : public Aniversariantes
{
protected:
    // The base goes first because it may skip the test; in that case nothing is registered here.
    void SetUp() override
    {
        Aniversariantes::SetUp();
        if (IsSkipped())
            return;
        TLookup& lookup = GetLookup();
        // The lookup registry is shared and outlasts a single test, so a class that is already
        // there is not registered again.
        for (const QMetaObject* m : {&TDmProduto::staticMetaObject, &TDmPacote::staticMetaObject, &TDmNavio::staticMetaObject,
                                     &TDmVendaRepositorio::staticMetaObject, &TDmNavioRepositorio::staticMetaObject})
            if (!lookup.ClassesRegistradas().contains(m))
                lookup.Registrar(*m);
        TEmpresasDisponiveis::Instalar();
        RegistrarTelasComissoes(parametrosSMTP());
    }
    // Takes back the report output and the label layout that a test may have installed. Both are
    // static and would otherwise carry over into later tests. The base is torn down last.
    void TearDown() override
    {
        if (!IsSkipped()) {
            TSaidaRelatorio::Instalar(nullptr);
            TDmEtiquetaReport::ObterLayout = nullptr;
        }
        Aniversariantes::TearDown();
    }
};

} // namespace

TEST_F(ListasMarketing, EmailByClientWithEveryComboAtAllSearchesOnlyByCompanyAndTags)
{
    TFormEmailPorCliente f;
    f.SetStoreGrid(false);
    EXPECT_EQ(f.Filtros.ComboPacote->currentText(), u"[ Todos ]"_s);
    EXPECT_EQ(f.Filtros.ComboTransporte->currentText(), u"[ Todos ]"_s);
    EXPECT_EQ(f.Filtros.ComboNavio->currentText(), u"[ Todos ]"_s);
    EXPECT_EQ(f.Filtros.ComboDestinoNavio->currentText(), u"[ Todos ]"_s);
    f.ActionPesquisarExecute();
    const QString where = f.DataSet()->Where();
    EXPECT_TRUE(where.contains(u"EMPRESA_ID"_s, Qt::CaseInsensitive)) << where.toStdString();
    // PESSOA_ID is in the list because the tag condition names that column in its subquery; its
    // absence shows that no tag condition was added either.
    for (const char* campo : {"CIDADE_ID", "DATA_VENDA", "TOTAL_PRODUTOS", "PRODUTO_ID", "TRANSPORTE", "NOME_PACOTE",
                              "NOME_NAVIO", "DESTINO_NAVIO", "PESSOA_ID"})
        EXPECT_FALSE(where.contains(QString::fromLatin1(campo), Qt::CaseInsensitive)) << campo << ": " << where.toStdString();
    // A minimum of 0 sets no bound; a maximum does.
    f.Filtros.EditValorFinal->setValue(Currency::fromUnits(500));
    f.ActionPesquisarExecute();
    const QString comValor = f.DataSet()->Where();
    // The column appears once, for the maximum; a lower bound would name it a second time.
    EXPECT_EQ(comValor.count(u"TOTAL_PRODUTOS"_s, Qt::CaseInsensitive), 1) << comValor.toStdString();
}

TEST_F(ListasMarketing, AddingTheSameRowsTwiceKeepsOneCopyAndWarns)
{
    TFormEmailPorPessoa f;
    f.SetStoreGrid(false);
    TQueryDataSet* ds = f.DataSet();
    // The list is normally read-only, so the lock is lifted just to fill in three rows without a
    // query. MergeChangeLog then turns the inserted rows into plain loaded ones with no pending
    // changes, and the lock is put back.
    ds->setReadOnly(false);
    ds->OpenEmpty();
    for (const char* nome : {"Ana", "Bruno", "Carla"}) {
        ds->Append();
        ds->FieldByName(u"PESSOA_ID"_s).setAsString(QUuid::createUuid().toString(QUuid::WithoutBraces));
        ds->FieldByName(u"NOME"_s).setAsString(QString::fromLatin1(nome));
        ds->FieldByName(u"EMAIL"_s).setAsString(QString::fromLatin1(nome).toLower() + u"@example.com"_s);
        ds->Post();
    }
    ds->MergeChangeLog();
    ds->setReadOnly(true);
    QStringList avisos;
    // Records the text of each dialog and answers OK. It is declared after avisos and so is
    // destroyed before the list it writes to.
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        avisos << d.LabelMensagem()->text() + d.LabelTitulo()->text();
        return mrOk;
    });
    TGridDataController* dc = f.GridView->DataController();
    // Selects the first two rows, Ana and Bruno; Carla is left for the second call.
    dc->ChangeRecordSelection(0, true);
    dc->ChangeRecordSelection(1, true);
    f.AdicionarSelecionados();
    EXPECT_EQ(f.DataSetCopia()->RecordCount(), 2);
    EXPECT_TRUE(avisos.isEmpty());
    // All three: the two already there are left out, the third is added.
    f.AdicionarTodos();
    EXPECT_EQ(f.DataSetCopia()->RecordCount(), 3);
    // One warning covers both duplicates; there is not one for each row.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(u"Alguns itens duplicados não foram adicionados."_s)) << avisos.first().toStdString();
}

TEST_F(ListasMarketing, BirthdayLabelsListTheGridsRowsInItsOrder)
{
    // Checked before anything is inserted, so a skipped run leaves no people behind.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QDate dia(1970, 3, 7);
    QStringList nomes;
    for (const char* p : {"Ana Etiqueta", "Bia Etiqueta", "Caio Etiqueta"}) {
        const QString nome = nomeUnico(p);
        valorDemo("INSERT INTO pessoa (nome, tipo, data_nascimento, endereco, numero, bairro, cep) VALUES ('" +
                  nome.toUtf8() + "', 'F', '" + dia.toString(Qt::ISODate).toUtf8() +
                  "', 'Rua das Flores', '12', 'Centro', '01310100') RETURNING 1");
        nomes << nome;
    }
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"etiquetas.pdf"_s);
    // From here on the preview writes a PDF to the temporary folder. The hook below supplies the
    // label layout.
    TSaidaRelatorio::Instalar(std::make_shared<TSaidaPDF>(arquivo));
    TDmEtiquetaReport::ObterLayout = [](TDmEtiquetaReport&) { return TDmEtiquetaReport::Pimaco6081; };

    TFormAniversariantes f;
    f.SetStoreGrid(false);
    f.Periodo->SetDataInicio(QDate(2026, 3, 7));
    f.Periodo->SetDataFim(QDate(2026, 3, 7));
    f.ActionPesquisarExecute();
    // At least three, since other people in the database may have the same birthday.
    ASSERT_GE(f.DataSet()->RecordCount(), 3);
    TGridColumn* nome = f.GridView->GetColumnByFieldName(u"NOME"_s);
    ASSERT_NE(nome, nullptr);
    // Sorts the grid after the search has run. The labels must follow the grid, Caio, Bia, Ana,
    // and not the order in which the query delivered the rows.
    nome->SetSortOrder(soDescending);
    f.ImprimirEtiquetas();
    ASSERT_TRUE(QFile::exists(arquivo));
    QProcess texto;
    // The final "-" sends the text to standard output. With -layout it keeps the arrangement of
    // the page, so labels side by side read from left to right and the positions below reflect the
    // printed order.
    texto.start(u"pdftotext"_s, {u"-layout"_s, arquivo, u"-"_s});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString saida = QString::fromUtf8(texto.readAllStandardOutput());
    const qsizetype a = saida.indexOf(nomes[0]), b = saida.indexOf(nomes[1]), c = saida.indexOf(nomes[2]);
    ASSERT_GE(a, 0) << saida.toStdString();
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    EXPECT_LT(c, b) << "Caio before Bia, as the grid shows them";
    EXPECT_LT(b, a);
    EXPECT_TRUE(saida.contains(u"Rua das Flores, 12"_s)) << saida.toStdString();
    // The postal code is stored as 01310100 and gets its hyphen when printed.
    EXPECT_TRUE(saida.contains(u"01310-100"_s)) << saida.toStdString();
}

// A labels screen has one "Imprimir" on its bar, and it prints the labels.
TEST_F(ListasMarketing, ALabelsScreenHasOnePrintButtonAndItPrintsTheLabels)
{
    TFormEtiquetaPessoa f;
    f.resize(1024, 700);
    // The form has to be shown, because isVisible is false for a button whose window is hidden.
    f.show();
    QList<QToolButton*> imprimir;
    // The "&" that marks the shortcut letter is removed from a copy of the text, so the button
    // itself does not change.
    for (QToolButton* b : f.findChildren<QToolButton*>())
        if (b->text().remove(u'&') == u"Imprimir"_s && b->isVisible())
            imprimir << b;
    ASSERT_EQ(imprimir.size(), 1);
    EXPECT_EQ(imprimir.first()->defaultAction(), f.ActionImprimirEtiquetas);
}

TEST(EtiquetaTexto, EmptyPartsAndLinesAreLeftOut)
{
    // Street and number are joined by a comma, the other parts by " - ". Without complement and
    // district their line vanishes together with its line break, so no blank line is printed.
    EXPECT_EQ(TDmEtiquetaReport::MontarTexto(u"Ana"_s, u"Rua A"_s, u"10"_s, QString(), QString(), u"01310100"_s,
                                             u"São Paulo"_s, u"SP"_s),
              u"Ana\r\nRua A, 10\r\n01310-100 - São Paulo - SP"_s);
    // Without street and number the second line starts directly with the complement, and the last
    // line is dropped because postal code, city and state are all empty.
    EXPECT_EQ(TDmEtiquetaReport::MontarTexto(u"Bia"_s, QString(), QString(), u"Apto 2"_s, u"Centro"_s, QString(),
                                             QString(), QString()),
              u"Bia\r\nApto 2 - Centro"_s);
}
