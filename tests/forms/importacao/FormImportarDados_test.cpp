/*
 * Exercises the import dialog on its own and as part of a whole import that ends in the server's
 * table. The first tests open fixture files in the dialog, read its mapping and preview tables,
 * and press on to the import, watching the dataset's record count; the last one lets
 * TImportadorDados run the dialog modally and reads the rows back. Errors that the screen would
 * show are collected in a list for the life of a TErrosDeTela object, so the order of messages can
 * be checked by index. The fixture skips when the test database is not available.
 */
#include "ImportacaoServidorTeste.h"

#include "FormsTestSupport.h"
#include "data/ValidationError.h"
#include "forms/ImportadorDados.h"
#include "forms/ui/FormImportarDados.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// The screen's error messages, caught instead of shown.
struct TErrosDeTela
{
    TErrosDeTela()
    {
        // The handler keeps a pointer to this object, so the object must stay in place while
        // installed. Rethrowing is the way to get a typed exception, and with it the message, out
        // of an exception_ptr.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                mensagens << x.message();
            }
        });
    }
    // Takes the handler out again, since it would otherwise write to a list that no longer exists.
    ~TErrosDeTela() { SetTratadorExcecaoTela({}); }
    QStringList mensagens;
};

QStringList cabecalhoPrevia(const QTableWidget* t)
{
    QStringList r;
    for (int c = 0; c < t->columnCount(); ++c)
        r << t->horizontalHeaderItem(c)->text();
    return r;
}

// A cell without an item reads as an empty text, so the list has one entry per column and can be
// compared position by position.
QStringList linhaPrevia(const QTableWidget* t, int linha)
{
    QStringList r;
    for (int c = 0; c < t->columnCount(); ++c)
        r << (t->item(linha, c) ? t->item(linha, c)->text() : QString());
    return r;
}

class FormImportarDados : public TImportacaoServidorTeste
{
protected:
    void SetUp() override
    {
        TImportacaoServidorTeste::SetUp();
        // A skip in the base SetUp returns only from that function, and dm is then still null, so
        // the state must be checked before dm is used.
        if (!IsSkipped())
            dm->cds->OpenEmpty();
    }
    // Gives the field's address because the dialog's map holds field pointers, with null for a
    // column that is not imported.
    TField* campo(const char* nome) { return &dm->cds->FieldByName(QString::fromLatin1(nome)); }
};

} // namespace

// The columns are matched to the fields by caption, the preview shows the values as they will be
// imported, a changed mapping changes it, and "Importar" appends every line.
TEST_F(FormImportarDados, MapeamentoPreviaEImportacao)
{
    // Declared before the dialog, so that messages are caught for the dialog's whole life.
    const TErrosDeTela erros;
    TFormImportarDados dialogo(*dm->cds);
    EXPECT_EQ(dialogo.windowTitle(), u"Importar Dados"_s);
    EXPECT_EQ(dialogo.ButtonOK()->text(), u"Importar"_s);
    dialogo.AbrirArquivo(ArquivoEntradaImportacao(u"xlsx-completo"_s));
    // One entry per column of the file, in file order. The seventh column matches no caption and
    // stays null.
    EXPECT_EQ(dialogo.Mapa(), (std::vector<TField*>{campo("NOME"), campo("NASCIMENTO"), campo("VALOR"),
                                                    campo("CADASTRADO_EM"), campo("ATIVO"), campo("QUANTIDADE"), nullptr}));
    // One mapping row per file column, the second table column showing a sample value from the
    // file and the third holding the combo box that chooses the field.
    EXPECT_EQ(dialogo.TabelaMapeamento()->rowCount(), 7);
    EXPECT_EQ(dialogo.TabelaMapeamento()->item(0, 1)->text(), u"Ana Souza"_s);
    auto* comboIgnorada = qobject_cast<QComboBox*>(dialogo.TabelaMapeamento()->cellWidget(6, 2));
    ASSERT_TRUE(comboIgnorada);
    EXPECT_EQ(comboIgnorada->currentText(), u"(não importar)"_s);
    // Data fields only: the calculated ones are not offered; hidden data fields are.
    EXPECT_EQ(comboIgnorada->count(), dialogo.CamposOferecidos().size() + 1);

    const QTableWidget* previa = dialogo.TabelaPrevia();
    EXPECT_EQ(cabecalhoPrevia(previa),
              (QStringList{u"Nome"_s, u"Nascimento"_s, u"Valor"_s, u"Cadastrado em"_s, u"Ativo"_s, u"Quantidade"_s}));
    ASSERT_EQ(previa->rowCount(), 3);
    EXPECT_EQ(linhaPrevia(previa, 0), (QStringList{u"Ana Souza"_s, u"10/04/1990"_s, u"1.234,56"_s,
                                                   u"01/03/2024 10:30:00"_s, u"Sim"_s, u"12"_s}));
    // Rows are labelled with their line in the file, not with a running number: the second record
    // carries 4.
    EXPECT_EQ(previa->verticalHeaderItem(1)->text(), u"4"_s);
    EXPECT_FALSE(dialogo.LabelErroPrevia()->isVisibleTo(&dialogo));

    // Mapping the ignored column adds it to the same preview table. It comes last because it is
    // the last column of the file.
    dialogo.DefinirCampo(6, campo("DOCUMENTO"));
    EXPECT_EQ(cabecalhoPrevia(previa).last(), u"Documento"_s);
    EXPECT_EQ(linhaPrevia(previa, 0).last(), u"nada"_s);

    // Without the name the dataset refuses the first record: nothing stays appended.
    dialogo.DefinirCampo(0, nullptr);
    EXPECT_FALSE(dialogo.ActionOKExecute());
    ASSERT_EQ(erros.mensagens.size(), 1);
    // The bar separates the headline, with line and reason, from the advice that follows it.
    EXPECT_EQ(erros.mensagens[0], u"Linha 2: \"Nome\" é obrigatório.|Nenhum registro foi importado. Corrija o arquivo e importe de novo."_s);
    EXPECT_EQ(dm->cds->RecordCount(), 0);

    // The same dialog can import after a failure: once the name is mapped again, all three lines
    // go in, with no remains of the refused attempt.
    dialogo.DefinirCampo(0, campo("NOME"));
    EXPECT_TRUE(dialogo.ActionOKExecute());
    EXPECT_EQ(dialogo.LinhasImportadas(), 3);
    EXPECT_EQ(dm->cds->RecordCount(), 3);
    // The three records are pending changes in the dataset; the dialog on its own applies nothing.
    EXPECT_EQ(dm->cds->ChangeCount(), 3);
}

// A bad value shows in the preview and stops "Importar"; a file that cannot be read leaves the
// dialog as it was.
TEST_F(FormImportarDados, ArquivosRuins)
{
    const TErrosDeTela erros;
    TFormImportarDados dialogo(*dm->cds);
    // No file has been opened yet, so the import is refused with a message and not with an
    // exception.
    EXPECT_FALSE(dialogo.ActionOKExecute());
    ASSERT_EQ(erros.mensagens.size(), 1);
    EXPECT_EQ(erros.mensagens[0], u"Escolha o arquivo a importar."_s);

    const QString arquivo = ArquivoEntradaImportacao(u"data-invalida"_s);
    dialogo.AbrirArquivo(arquivo);
    EXPECT_TRUE(dialogo.LabelErroPrevia()->isVisibleTo(&dialogo));
    EXPECT_EQ(dialogo.LabelErroPrevia()->text(), u"Linha 3, coluna 2 (\"Nascimento\"): \"31/02/2024\" não é uma data que exista."_s);
    EXPECT_EQ(dialogo.TabelaPrevia()->rowCount(), 1);
    EXPECT_FALSE(dialogo.ActionOKExecute());
    ASSERT_EQ(erros.mensagens.size(), 2);
    // Importing reports the very text of the preview's label, followed by the bar and further
    // text.
    EXPECT_TRUE(erros.mensagens[1].startsWith(dialogo.LabelErroPrevia()->text() + u'|'));
    EXPECT_EQ(dm->cds->RecordCount(), 0);

    for (const QString& caso : {u"zip-truncado"_s, u"xml-malformado"_s, u"codificacao-desconhecida"_s, u"colunas-erradas"_s}) {
        SCOPED_TRACE(caso.toStdString());
        try {
            dialogo.AbrirArquivo(ArquivoEntradaImportacao(caso));
            ADD_FAILURE() << "sem erro";
        } catch (const EValidationError& e) {
            EXPECT_EQ(QString(u"erro: "_s + e.headline()).toStdString(), EsperadoImportacao(caso).toStdString());
        }
        // Path and mapping still belong to the date file opened earlier, whose two columns give
        // the two rows.
        EXPECT_EQ(dialogo.EditArquivo()->text(), QDir::toNativeSeparators(arquivo));
        EXPECT_EQ(dialogo.TabelaMapeamento()->rowCount(), 2);
    }

    // The file button goes through the chooser and shows a failure as a message.
    auto& escolher = TFormImportarDados::EscolherArquivo();
    // The chooser is a function shared by all dialogs. It is replaced so that no file window
    // opens, and put back before the ASSERT below, which could leave the test early.
    const auto anterior = escolher;
    escolher = [](QWidget*) { return ArquivoEntradaImportacao(u"xml-entidade"_s); };
    dialogo.ButtonProcurar()->click();
    escolher = anterior;
    ASSERT_EQ(erros.mensagens.size(), 3);
    EXPECT_TRUE(erros.mensagens[2].contains(u"declara entidades"_s));
}

// The whole way of a list: the steps open the dataset empty, the modal dialog imports a CSV and
// the rows reach the server in one apply.
TEST_F(FormImportarDados, DialogoModalAteOServidor)
{
    const TErrosDeTela erros;
    TImportadorDados importador(*dm->cds, dm.get());
    importador.AntesDeImportar = [&] { MarcarLote(*dm->cds); };
    // Registered before Executar, because a modal dialog keeps control until it is closed and the
    // test could not reach it afterwards.
    AoAbrirModal([](QWidget* janela) {
        auto* dialogo = qobject_cast<TFormImportarDados*>(janela);
        ASSERT_TRUE(dialogo);
        dialogo->AbrirArquivo(ArquivoEntradaImportacao(u"csv-utf8-ponto-virgula"_s));
        dialogo->ButtonOK()->click();
    });
    // The counter is shared between tests, so only the difference counts.
    const int antes = TTransporteContado::applies;
    EXPECT_TRUE(importador.Executar([](TQueryDataSet& ds) { return TFormImportarDados::Executar(ds); }));
    EXPECT_TRUE(erros.mensagens.isEmpty()) << erros.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(TTransporteContado::applies - antes, 1);
    const QString lido = LidoDoServidor({campo("NOME"), campo("VALOR")});
    EXPECT_EQ(lido, u"linhas: 3\nNOME=Ana Souza | VALOR=1234.56\nNOME=João D'Ávila | VALOR=-10.5\nNOME=Maria Conceição | VALOR=0"_s);

    // Cancelled: nothing is sent.
    AoAbrirModal([](QWidget* janela) { qobject_cast<TFormImportarDados*>(janela)->ButtonCancelar()->click(); });
    const int depois = TTransporteContado::applies;
    EXPECT_FALSE(importador.Executar([](TQueryDataSet& ds) { return TFormImportarDados::Executar(ds); }));
    EXPECT_EQ(TTransporteContado::applies, depois);
}
