// The cheque form offscreen on the local server, and the cheque actions of the entry editor and
// the finance list opening it and printing through the billing library.
#include "EditorFinanceiroTeste.h"
#include "FinanceServerTest.h"
#include "FormsTestSupport.h"

#include "billing/ChequeDataClient.h"
#include "billing/ImpressaoCheque.h"
#include "billing/RegistrarBilling.h"
#include "billing/ui/ImpressaoChequeMan.h"
#include "billing/ui/RegistrarTelasBilling.h"
#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FormFinanceiroCon.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "reports/SaidaRelatorio.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Exercises cheque printing through its screens against the demo database. The fixture seeds a
// person, swaps the report output for one that keeps the printed text, and queues a callback that
// fills the cheque form as soon as it opens. One test confirms the form directly on a cheque
// record and checks the refusals and the resulting fields. The other starts from the entry editor
// and then from the finance list, and compares the account movement written to the database with
// the text that reached the output. The callback has to be queued before the action that opens the
// form.
QByteArray telaSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// The account as the user picks it from the list.
void escolherConta(TLookupComboBox& combo, const QString& conta)
{
    combo.Recarregar();
    // RowOf gives a negative row for an account the combo does not offer. The assertion then
    // leaves this helper only, not the calling test.
    const int linha = combo.RowOf(conta);
    ASSERT_GE(linha, 0) << conta.toStdString();
    // QComboBox emits activated only when a user chooses an item, so the test raises it by hand to
    // run whatever is tied to that signal.
    emit combo.activated(linha);
}

// Output that keeps the text of each text print and reports success. Preview does nothing and the
// other print route returns false, so only ImprimirTexto leaves a trace in textos.
class TSaidaChequeTela : public TSaidaRelatorio
{
public:
    void Visualizar(TCustomDmReport&) override {}
    bool Imprimir(TRelatorio&) override { return false; }
    bool ImprimirTexto(TRelatorio&, const QString& texto) override
    {
        textos << texto;
        return true;
    }
    QStringList textos;
};

class ImpressaoChequeTela : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be checked
        // again here before any SQL runs.
        if (IsSkipped())
            return;
        // The static initializer runs once per process, so the billing registrations are made once
        // however many tests use the fixture.
        static const bool registrado = [] {
            RegistrarBilling(GetParamManager());
            RegistrarTelasBilling();
            return true;
        }();
        Q_UNUSED(registrado);
        prepararSessaoEditorFinanceiro(erros);
        // Set before any cheque is printed, because the editor and list test expects its output to
        // arrive through ImprimirTexto.
        GetParamManager().SetParamValue(u"PadraoImpressaoCheque"_s, u"icMatricial"_s);
        saida = std::make_shared<TSaidaChequeTela>();
        TSaidaRelatorio::Instalar(saida);
        // The unique text is the person's name, the description of each entry and the list's
        // search term, so rows from other runs do not match it.
        marca = nomeUnico("Cheque");
        // The md5 of a fixed label cast to uuid gives the same id every time, so the demo row is
        // found without a literal id.
        grafica = valorDemo("SELECT md5('cheques-demo-grafica')::uuid::text");
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + telaSql(marca) + ", 'F') RETURNING pessoa_id");
        compartilhada = valorDemo("SELECT md5('cheques-demo-conta-compartilhada')::uuid::text");
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        SetTratadorExcecaoTela({});
        // The screens go before the data module they were given.
        editor.reset();
        lista.reset();
        dm.reset();
        // Takes the capturing output out of the global slot, so later tests do not print into this
        // fixture's list.
        TSaidaRelatorio::Instalar(nullptr);
        // Entries are cancelled rather than deleted, and the person's id reaches every one made by
        // pagar.
        executarDemo("UPDATE financeiro SET cancelado = '1' WHERE pessoa_id = " + telaSql(pessoa));
    }

    // Creates an entry due in three days with a single category row of the same value, so the
    // split adds up to the entry. The value is pasted into the SQL as a bare number, so it needs a
    // decimal point, as in 75.30.
    QString pagar(const QByteArray& valor)
    {
        const QString id = valorDemo(
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento, pessoa_id) "
            "VALUES (" + telaSql(EmpresaCentral) + ", " + telaSql(marca) + ", current_date + 3, current_date, " + valor +
            ", " + valor + ", 'D', " + telaSql(pessoa) + ") RETURNING financeiro_id");
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                     telaSql(id) + ", '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704', 'D', " + valor + ")");
        return id;
    }
    // Joins account, cheque number and amount into one comparable text. The sign is dropped and
    // the cast fixes two decimals, so a movement of -640 for cheque 321 ends in "|321|640.00".
    static QString movimento(const QString& id)
    {
        return valorDemo("SELECT conta_id || '|' || cheque_numero || '|' || abs(valor_origem)::numeric(18,2) FROM "
                         "conta_movimento WHERE financeiro_id = " + telaSql(id));
    }

    // Fills the cheque form that opens next and confirms it.
    void preencherAoAbrir(const QString& conta, const char* numero)
    {
        // The account and number are captured by value because this function has already returned
        // when the form opens.
        AoAbrirEditor([this, conta, numero](TFormBaseEditDx& e) {
            auto* f = qobject_cast<TFormImpressaoCheque*>(&e);
            ASSERT_TRUE(f) << e.metaObject()->className();
            titulos << f->windowTitle();
            escolherConta(*f->ComboConta(), conta);
            f->EditNumero()->setText(QString::fromLatin1(numero));
            f->ActionOkExecute();
        });
    }

    QStringList erros, titulos;
    std::shared_ptr<TSaidaChequeTela> saida;
    QString marca, pessoa, grafica, compartilhada;
    // Declared before the two screens, so it is destroyed after them even without TearDown.
    std::unique_ptr<TDmFinanceiro> dm;
    std::unique_ptr<TFormFinanceiroMan> editor;
    std::unique_ptr<TFormFinanceiroCon> lista;
};

TEST_F(ImpressaoChequeTela, FormularioRecusaNumeroComLetraEGravaOFavorecido)
{
    std::unique_ptr<TDmCheque> cheque(TCustomDM::Criar<TDmCheque>());
    // The account combo offers what these two companies have in common, which is why the form
    // below expects exactly two accounts.
    cheque->SetEmpresas({EmpresaCentral, EmpresaPraia});
    const struct
    {
        QString pessoa;
        QString favorecido;
    } casos[] = {{grafica, u"Gráfica Litoral Impressos Ltda."_s}, {pessoa, marca}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.favorecido.toStdString());
        // Each case starts from a fresh record, so nothing from the previous payee can satisfy the
        // checks.
        cheque->cdsCheque->OpenEmpty();
        cheque->cdsCheque->Append();
        cheque->VALOR->setAsCurrency(Currency::fromCents(35035));
        cheque->DATA->setAsDate(QDate(2026, 3, 9));
        erros.clear();
        // Capturing by reference works here because Editar runs the callback within the same loop
        // pass, while c is still alive.
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& f = static_cast<TFormImpressaoCheque&>(e);
            EXPECT_EQ(f.windowTitle(), u"Imprimir Cheque"_s);
            QStringList rotulos;
            for (int i = 0; i < f.LayoutDetalhes()->rowCount(); ++i)
                if (auto* l = qobject_cast<QLabel*>(f.LayoutDetalhes()->itemAt(i, QFormLayout::LabelRole)
                                                        ? f.LayoutDetalhes()->itemAt(i, QFormLayout::LabelRole)->widget()
                                                        : nullptr))
                    rotulos << l->text();
            EXPECT_EQ(rotulos, (QStringList{u"Conta:"_s, u"Data:"_s, u"Número:"_s, u"Favorecido:"_s, u"Valor:"_s}));
            EXPECT_TRUE(f.EditValor()->isReadOnly());
            EXPECT_EQ(f.EditValor()->text(), u"R$ 350,35"_s);
            EXPECT_EQ(f.ComboConta()->count(), 2) << "the current accounts both companies share";

            // Three confirmations in a row: a good number without an account, an account with
            // "47a1", then both valid. The first two each add one message, in the order checked
            // after Editar returns.
            f.EditNumero()->setText(u"4711"_s);
            f.ActionOkExecute();
            escolherConta(*f.ComboConta(), compartilhada);
            f.EditNumero()->setText(u"47a1"_s);
            f.ActionOkExecute();
            EXPECT_TRUE(f.isVisible()) << "a refused number keeps the form open";
            f.EditNumero()->setText(u"4711"_s);
            f.FrameFavorecido()->SetPessoaID(c.pessoa);
            f.ActionOkExecute();
        });
        EXPECT_TRUE(TFormImpressaoCheque::Editar(*cheque));
        EXPECT_EQ(erros, (QStringList{u"Selecione uma conta."_s,
                                      u"Número do cheque é inválido. Digite somente números."_s}));
        EXPECT_EQ(cheque->NUMERO->AsInteger(), 4711);
        // Bank and city are never typed in; they have to be filled from what was chosen in the
        // form.
        EXPECT_EQ(cheque->BANCO->AsString(), u"237"_s);
        EXPECT_EQ(cheque->CIDADE->AsString(), u"São Paulo"_s);
        EXPECT_EQ(cheque->FAVORECIDO_ID->AsString(), c.pessoa);
        EXPECT_EQ(cheque->FAVORECIDO->AsString(), c.favorecido);
    }
}

TEST_F(ImpressaoChequeTela, EditorEListaImprimemPeloCheque)
{
    const QString noEditor = pagar("640");
    dm = novoModuloEditorFinanceiro(std::make_shared<TAutorizacaoLivre>());
    editarComEditorFinanceiro(editor, *dm, noEditor, [&](TFormFinanceiroMan& f) {
        // Queued first, since triggering the action opens the cheque form and the callback must
        // already be waiting.
        preencherAoAbrir(ContaBBMatriz, "321");
        f.ActionImprimirCheque->trigger();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(titulos, QStringList{u"Imprimir Cheque"_s});
    EXPECT_EQ(movimento(noEditor), ContaBBMatriz + u"|321|640.00"_s);
    ASSERT_EQ(saida->textos.size(), 1);
    EXPECT_TRUE(saida->textos.first().contains(u"640,00"_s));
    EXPECT_TRUE(saida->textos.first().contains(marca)) << "the entry's person is the payee\n" << saida->textos.first().toStdString();

    const QString naLista = pagar("75.30");
    // The first editor and its module are released before a new module is made for the list.
    editor.reset();
    dm.reset();
    dm = novoModuloEditorFinanceiro(std::make_shared<TAutorizacaoLivre>());
    lista = std::make_unique<TFormFinanceiroCon>();
    lista->SetStoreGrid(false);
    lista->SetDataModule(dm.get());
    lista->resize(1200, 600);
    lista->show();
    // The list's data opens after show, as events are processed, so the test waits up to five
    // seconds before touching the filters.
    QTRY_VERIFY_WITH_TIMEOUT(dm->cdsFinanceiro->Active(), 5000);
    lista->EditPesquisar->setText(marca);
    lista->ComboSituacao->setCurrentIndex(TFormFinanceiroCon::sfEmAberto);
    lista->ComboTipo->setValue(TFormFinanceiroCon::tfTodos);
    // Null dates leave the period open at both ends, so the search text does the narrowing.
    lista->PeriodoFrame->SetDataInicio(QDate());
    lista->PeriodoFrame->SetDataFim(QDate());
    lista->ActionPesquisar->trigger();
    QCoreApplication::processEvents();
    TGridDataController* dc = lista->GridView->DataController();
    dc->ClearSelection();
    // Both entries share the person and the description, so the row is picked by its id.
    for (int r = 0; r < dc->RecordCount(); ++r)
        if (dc->Value(r, dm->FINANCEIRO_ID).toString() == naLista) {
            dc->SetFocusedRecordIndex(r);
            dc->ChangeRecordSelection(r, true);
        }
    ASSERT_EQ(dc->SelectedRecordCount(), 1);
    lista->AtualizarAcoesSelecao();
    ASSERT_TRUE(lista->ActionImprimirCheque->isVisible());
    preencherAoAbrir(compartilhada, "322");
    lista->ActionImprimirCheque->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(movimento(naLista), compartilhada + u"|322|75.30"_s);
    // The output accumulates over the whole test: one text from the editor, one from the list.
    ASSERT_EQ(saida->textos.size(), 2);
    EXPECT_TRUE(saida->textos.last().contains(u"75,30"_s));
}

} // namespace
