/*
 * Runs the selection dialog, a lookup combo in a vertical grid and the card view against the
 * customers of the local test server. The fixture registers the customer lookup and gathers the
 * messages of errors that would go to the screen, so a test can check them in erros. The dialog
 * tests pass only the lookup's meta-object, from which the dialog gets a copy of its own. The
 * other tests open their datasets directly and connect them to a grid.
 */
#include "GridServidor.h"

#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "forms/GridCardView.h"
#include "forms/OpcoesConfigurador.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/GridCard.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/SelecaoForm.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/VerticalGrid.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The customers of the local server as a registered lookup.
class TDmClienteSelecaoTeste : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets Qt create the class from its meta-object alone. The constructor only sets
    // up the dataset; no data is fetched until OpenLookups.
    Q_INVOKABLE explicit TDmClienteSelecaoTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cds"_s);
        cds->setProviderName(u"dspConsultaCliente"_s);
        cds->setClientConnection(conexaoGrid());
        SetDataSet(cds);
    }
    void OpenLookups() override
    {
        cds->Open();
        // The key field is looked up after Open, when the dataset has its fields.
        cds->setPKField(&cds->FieldByName(u"CLIENTE_ID"_s));
    }
    TQueryDataSet* cds;
};

namespace {

// Lists the keys in the order the combo shows them, as texts, so that a numeric key 4 can be
// searched for as "4".
QStringList chaves(TLookupComboBox* combo)
{
    QStringList r;
    for (int i = 0; i < combo->count(); ++i)
        r << combo->KeyAt(i).toString();
    return r;
}

class Selecao : public TGridServidorTeste
{
protected:
    void SetUp() override
    {
        TGridServidorTeste::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before anything uses the server.
        if (IsSkipped())
            return;
        GetLookup().Registrar<TDmClienteSelecaoTeste>();
        // The handler holds a pointer to this fixture, which is why TearDown takes it away before
        // the fixture is destroyed. Only Exception is turned into a message; another type passes
        // through.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
    }
    void TearDown() override { SetTratadorExcecaoTela(nullptr); }
    QStringList erros;
};

TEST_F(Selecao, HiddenItemIsNotListedWhileTheSharedLookupStaysWhole)
{
    TFormSelecao dialogo(nullptr, TDmClienteSelecaoTeste::staticMetaObject);
    EXPECT_EQ(dialogo.windowTitle(), u"Selecione um item"_s);
    EXPECT_EQ(dialogo.Combo()->Properties().DropDownRows, 20);
    EXPECT_EQ(dialogo.Combo()->Properties().KeyFieldName, u"CLIENTE_ID"_s);
    EXPECT_FALSE(dialogo.Combo()->Properties().EditableList);
    EXPECT_EQ(dialogo.Combo()->count(), 12);

    // The hidden item is set before the dialog is shown, and the list then drops from 12 entries
    // to 11.
    dialogo.SetItemOcultarID(u"4"_s);
    dialogo.show();
    EXPECT_EQ(dialogo.Combo()->count(), 11);
    EXPECT_FALSE(chaves(dialogo.Combo()).contains(u"4"_s));
    // Only the dialog's copy is filtered.
    auto* compartilhado = GetLookup().Obter<TDmClienteSelecaoTeste>();
    EXPECT_NE(compartilhado, dialogo.Lookup());
    EXPECT_EQ(compartilhado->cds->RecordCount(), 12);
    EXPECT_FALSE(compartilhado->cds->Filtered());
    dialogo.reject();
}

TEST_F(Selecao, OkWithoutChoiceKeepsTheDialogOpenAndAChoiceAnswersIdAndName)
{
    TFormSelecao dialogo(nullptr, TDmClienteSelecaoTeste::staticMetaObject);
    dialogo.show();
    // A refused OK answers false and sends its message to the screen handler; no exception reaches
    // the caller, and the dialog stays open for another try.
    EXPECT_FALSE(dialogo.ActionOKExecute());
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(erros, QStringList{u"Por favor selecione um item."_s});
    EXPECT_TRUE(dialogo.ItemID().isEmpty());

    // The key is set as a number, while ItemID answers it as text.
    dialogo.Combo()->setValue(9);
    EXPECT_TRUE(dialogo.ActionOKExecute());
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(dialogo.ItemID(), u"9"_s);
    EXPECT_EQ(dialogo.ItemNome(), u"Ana Paula Souza"_s);
}

// Cancel must work with nothing chosen: no message, and an empty ItemID for the caller.
TEST_F(Selecao, CancelSkipsTheCheck)
{
    TFormSelecao dialogo(nullptr, TDmClienteSelecaoTeste::staticMetaObject);
    dialogo.show();
    dialogo.ActionCancelarExecute();
    EXPECT_TRUE(erros.isEmpty());
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
    EXPECT_TRUE(dialogo.ItemID().isEmpty());
}

// ---- a vertical-grid row as a lookup combo -------------------------------------------------------

TEST_F(Selecao, VerticalGridRowBecomesALookupCombo)
{
    // The row's item keeps a pointer to this dataset as its ListSource, so it has to live as long
    // as the row uses it.
    TDataSetServidor clientes(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    clientes.abrir();
    TClientDataSet venda;
    venda.FieldDefs().Add(u"CLIENTE_ID"_s, TFieldType::ftInteger);
    // The field definitions must be in place before CreateDataSet, which builds the local dataset
    // from them.
    venda.CreateDataSet();
    venda.Append();
    venda.FieldByName(u"CLIENTE_ID"_s).setAsInteger(2);
    venda.Post();
    TVerticalGrid grid;
    grid.SetDataSet(&venda);
    TVerticalGridRow* linha = grid.AddEditorRow(u"Cliente"_s, u"CLIENTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(linha, &clientes, ocComboListaFixa);
    auto* item = qobject_cast<TEditItemLookupComboBox*>(linha->Cells(0).Properties.data());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Properties().ListSource, &clientes);
    EXPECT_EQ(item->Properties().ListFieldNames, QStringList{u"NOME"_s});
    // The record holds only the key 2; the name comes from the customer list through the lookup.
    EXPECT_EQ(grid.CellText(linha, 0), u"João D'Ávila"_s);
    std::unique_ptr<QWidget> editor(item->CreateEditor(nullptr));
    auto* combo = qobject_cast<TLookupComboBox*>(editor.get());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 12);
    EXPECT_EQ(item->Properties().SortColumn, 0); // sorted by name

    // A list of one record fills the row's field at once.
    TDataSetServidor um(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    // The condition leaves one customer. The Append below must come before Executar, because the
    // key 7 is written into the record being inserted. Cancel then discards that record.
    um.abrir(u"#CLIENTE_ID# = 7"_s);
    venda.Append();
    TVerticalGridRow* outra = grid.AddEditorRow(u"Outro"_s, u"CLIENTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(outra, &um, ocComboListaFixa | ocSelecionarQuandoApenasUm);
    EXPECT_EQ(venda.FieldByName(u"CLIENTE_ID"_s).AsInteger(), 7);
    venda.Cancel();

    QObject qualquer;
    // An object that is not a supported kind of control is refused with an exception, not ignored.
    EXPECT_THROW(TConfiguradorLookupComboBox::Executar(&qualquer, &clientes), Exception);
}

// ---- card view ------------------------------------------------------------------------------------------

TEST_F(Selecao, CardsAreAsWideAsTheViewGrowWithTheirTextAndAnswerHits)
{
    TDataSetServidor clientes(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    clientes.abrir();
    TGridCard cartoes;
    // The narrow width is what makes a long name wrap; the height checks below depend on it.
    cartoes.resize(200, 400);
    cartoes.show();
    TGridCardView* v = cartoes.CardView();
    TGridCardViewRow* id = v->CreateRow();
    id->SetFieldName(u"CLIENTE_ID"_s);
    // The hidden row takes no space on the card, but its value can still be read, and the tests
    // below use it to identify customers.
    id->SetVisible(false);
    TGridCardViewRow* nome = v->CreateRow();
    nome->SetFieldName(u"NOME"_s);
    nome->SetCaptionVisible(false);
    nome->SetWordWrap(true);
    TGridCardViewRow* valor = v->CreateRow();
    valor->SetFieldName(u"VALOR"_s);
    valor->SetCaptionVisible(false);
    valor->SetAlignment(Qt::AlignRight);
    v->DataController()->SetDataSet(&clientes);
    // Pending events are handled first, so that the cards are laid out before they are measured.
    QApplication::processEvents();

    TGridDataController* dc = v->DataController();
    ASSERT_EQ(dc->RowCount(), 12);
    const QRect primeiro = cartoes.CardRect(0);
    EXPECT_EQ(primeiro.width(), cartoes.viewport()->width() - 2 * v->OptionsCard.CardIndent);
    EXPECT_LT(cartoes.CardRect(0).bottom(), cartoes.CardRect(1).top());
    // The long name of customer 4 wraps: its card is taller than a one-line one.
    int quatro = -1;
    // Searches by key, so the test does not depend on where the server's order puts customer 4.
    for (int r = 0; r < dc->RowCount(); ++r)
        if (dc->Value(dc->Row(r).RecordIndex, id).toInt() == 4)
            quatro = r;
    ASSERT_GE(quatro, 0);
    EXPECT_GT(cartoes.CardHeight(quatro), cartoes.CardHeight(0)) << cartoes.viewport()->width() << " "
                                                                 << dc->DisplayText(dc->Row(quatro).RecordIndex, nome).toStdString();

    // The point lies just inside the first card's padding. The hidden key row is passed over, so
    // the name is the first row to be hit.
    const auto h = cartoes.HitTest(primeiro.topLeft() + QPoint(10, v->OptionsCard.CardPadding + 2));
    EXPECT_EQ(h.HitCode, TGridCard::htCard);
    EXPECT_EQ(h.RowIndex, 0);
    EXPECT_EQ(h.Row, nome);
    EXPECT_EQ(dc->Value(h.RecordIndex, id).toInt(), dc->Value(dc->Row(0).RecordIndex, id).toInt());
    // Two pixels under the card is the gap before the next one, which belongs to no card.
    EXPECT_EQ(cartoes.HitTest(QPoint(1, primeiro.bottom() + 2)).HitCode, TGridCard::htNone);

    // Scrolled to the last card, the hit test answers that card.
    cartoes.MakeCardVisible(11);
    // Card rectangles move with the scroll position, so this one is asked for after scrolling;
    // primeiro no longer applies.
    const QRect ultimo = cartoes.CardRect(11);
    EXPECT_LE(ultimo.bottom(), cartoes.viewport()->height());
    EXPECT_EQ(cartoes.HitTest(ultimo.center()).RowIndex, 11);
}

} // namespace

#include "Selecao_test.moc"
