/*
 * Exercises the sale's product form by writing fields of the current sale line and reading back
 * what the form shows, validates or asks. The fixture prepares the shared data modules, one
 * parameter and a new sale; a test then appends a line and opens a form bound to that same
 * dataset, so field changes and form state meet in the current record. The line therefore has to
 * exist before the form opens. Parameters and the static dialog hook are shared state, which the
 * tests set back. The last test needs neither sale nor server and checks two layout helpers on
 * plain Qt widgets.
 */
#include "VendaServidorTeste.h"

#include "FormsTestSupport.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "forms/EditItem.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridRow.h"
#include "registers/DmProduto.h"
#include "registers/ProdutoConsts.h"
#include "registers/RegistrarRegisters.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormBaseProdutoVendaMan.h"
#include "sales/ui/FormServisosInclusosView.h"
#include "sales/ui/FrameProdutoVendaConfig.h"
#include "sales/ui/LayoutHelpers.h"
#include "sales/ui/ProdutoVendaHelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// The product form over a sale of the demo customer: its lines stay in memory, the products and
// the document check are the server's.
class ProdutoVendaForm : public VendaServidor
{
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here. On a skip "t" stays null, which TearDown tolerates because resetting an empty
        // unique_ptr does nothing.
        if (IsSkipped())
            return;
        registrarCadastros();
        // In-memory tests leave the shared products empty: loaded again from the server.
        descartarCompartilhado<TDmProduto>();
        registrarCompartilhados({&TDmVendaRepositorio::staticMetaObject, &TDmProdutoRepositorio::staticMetaObject});
        // The parameter is registered first and then forced to false, so every test starts with
        // the commission and over groups expanded, whatever value the previous test left.
        TFrameProdutoVendaConfig::RegistrarParametros(GetParamManager());
        GetParamManager().SetParamValue(TFrameProdutoVendaConfig::ParamMinimizarComissaoOver(), false);
        // The md5 of a fixed name cast to uuid gives the same id on every run, so the demo supply
        // is found without searching for it.
        fornecimentoAereo = valorDemo("SELECT md5('fornecimento-aereo-azul')::uuid::text");
        // Every right, the invoices' among them.
        t = std::make_unique<TVendaTeste>();
        vendaSrvNovaVenda(t->v(), vendaSrvVendedor(), vendaSrvPessoa("Pagante"));
    }
    void TearDown() override
    {
        // The sale is released before the base fixture is torn down. Left to the fixture's
        // destructor, it would outlive the base TearDown.
        t.reset();
        VendaServidor::TearDown();
    }
    // A new line of the air ticket product in the central company's supply, of that type.
    void novaLinha(const char* tipo = "PA", const char* produto = ProdutoConsts::PassagemAerea)
    {
        TDmBaseVendaClient& v = t->v();
        // The line is appended but not posted, so it is still pending when the form opens. A test
        // that needs another line cancels this one first.
        v.cdsVendasProdutos->Append();
        t->p("PRODUTO_ID").setAsString(QString::fromLatin1(produto));
        t->p("TIPO").setAsString(QString::fromLatin1(tipo));
        t->p("FORNECIMENTO_ID").setAsString(fornecimentoAereo);
    }
    // The form on the current line, shown (not modal).
    std::unique_ptr<TFormBaseProdutoVendaMan> abrir()
    {
        // The form holds the sale's own dataset, not a copy. The caller owns the form, and as a
        // local of the test body it is gone before TearDown frees the sale.
        auto form = std::make_unique<TFormBaseProdutoVendaMan>();
        form->SetDataSet(t->v().cdsVendasProdutos);
        form->show();
        return form;
    }
    // A page that is not in the tab control gives index -1, for which Qt answers false, so "not
    // visible" covers both a hidden tab and an absent one.
    bool abaVisivel(TFormBaseProdutoVendaMan& f, QWidget* aba) { return f.cxPageControl()->isTabVisible(f.cxPageControl()->indexOf(aba)); }

    std::unique_ptr<TVendaTeste> t;
    QString fornecimentoAereo;
};

TEST_F(ProdutoVendaForm, FormularioPorTipo)
{
    // The helper is given the sale as well as the type because the type alone does not settle the
    // form: "OU" leads to two different classes below, depending on the current line's product.
    TProdutoVendaHelper helper(nullptr, &t->v());
    ASSERT_EQ(helper.Tabela().size(), 8);
    QStringList ordem;
    for (const auto& [tipo, classe] : helper.Tabela())
        ordem << tipo;
    EXPECT_EQ(ordem, (QStringList{u"LV"_s, u"DH"_s, u"CM"_s, u"PT"_s, u"SV"_s, u"CV"_s, u"OU"_s, u"PA"_s}));
    // "PA" and the first "OU" are types of the table. "OP" and "XX" are not among its eight types,
    // and both fall back to the generic form with passengers.
    const struct
    {
        const char *tipo, *produto, *classe;
    } casos[] = {
        {"PA", ProdutoConsts::PassagemAerea, "TFormProdutoVendaAereoAgencia"},
        {"OU", ProdutoConsts::Outros, "TFormProdutoVendaOutros"},
        // Another product of type "OU", with passengers: the generic form with passengers.
        {"OU", ProdutoConsts::Transporte, "TFormProdutoVendaComPaxMan"},
        {"OP", ProdutoConsts::PassagemAerea, "TFormProdutoVendaComPaxMan"},
        {"XX", ProdutoConsts::SeguroViagem, "TFormProdutoVendaComPaxMan"},
    };
    for (const auto& c : casos) {
        novaLinha(c.tipo, c.produto);
        EXPECT_EQ(helper.NomeFormulario(QString::fromLatin1(c.tipo)), QString::fromLatin1(c.classe)) << c.tipo << " " << c.produto;
        // The forms by type are not in this program: the base form opens.
        EXPECT_EQ(helper.GetProdutoManFormClass(QString::fromLatin1(c.tipo)), &TFormBaseProdutoVendaMan::staticMetaObject);
        // Drops the pending line so that the next case starts from a fresh Append.
        t->v().cdsVendasProdutos->Cancel();
    }
}

TEST_F(ProdutoVendaForm, OperacaoPropriaSemFornecedorNemRepresentante)
{
    novaLinha("OP");
    auto f = abrir();
    EXPECT_EQ(f->windowTitle(), u"Operação Própria"_s);
    EXPECT_FALSE(f->EditRepresentante->Visible());
    EXPECT_FALSE(f->CategoriaValores->Visible());
    EXPECT_FALSE(f->LayoutItemFinanceiroFornecedor->isVisibleTo(f.get()));
    EXPECT_TRUE(f->LayoutItemFinanceiroIntermediario->isVisibleTo(f.get()));
    // The rows have two columns, and on an own operation the second one loses its field while the
    // first stays bound. An empty FieldName is what shows that the column is off.
    for (TVerticalGridRow* r : {f->EditPercentualComissao, f->EditValorComissao, f->EditPercentualOver, f->EditOverSobre, f->EditValorOver}) {
        EXPECT_TRUE(r->Cells(1).FieldName.isEmpty()) << r->objectName().toStdString();
        EXPECT_FALSE(r->Cells(0).FieldName.isEmpty()) << r->objectName().toStdString();
    }
    // The cast to the base type makes this a comparison of pointers: the supplier row must use
    // that very shared item of the repository, not one like it.
    EXPECT_EQ(f->ComboFornecedor->Cells(0).Properties.data(),
              static_cast<TEditItem*>(GetLookup().Obter<TDmProdutoRepositorio>()->cxEditRepositoryLookupComboBoxItemFornecedorSemBotao));

    // Any other line keeps both columns and the operator's values.
    t->v().cdsVendasProdutos->Cancel();
    novaLinha("PA");
    auto g = abrir();
    EXPECT_EQ(g->windowTitle(), u"Produto"_s);
    EXPECT_TRUE(g->EditRepresentante->Visible());
    EXPECT_TRUE(g->CategoriaValores->Visible());
    EXPECT_EQ(g->EditValorComissao->Cells(1).FieldName, u"VALOR_COMISSAO"_s);
}

TEST_F(ProdutoVendaForm, DataFimAcompanhaOInicio)
{
    novaLinha();
    auto f = abrir();
    TField& inicio = t->p("DATA_INICIO");
    TField& fim = t->p("DATA_FIM");
    // Cleared so that the first case really starts without an end date, whatever the new line or
    // the opening form put there.
    fim.Clear();
    inicio.setAsDate(QDate(2027, 5, 10));
    EXPECT_EQ(fim.AsDate(), QDate(2027, 5, 10)) << "an empty end takes the start";
    EXPECT_EQ(f->DataMinimaFim(), QDate(2027, 5, 10));
    fim.setAsDate(QDate(2027, 5, 11));
    inicio.setAsDate(QDate(2027, 5, 12));
    EXPECT_EQ(fim.AsDate(), QDate(2027, 5, 12)) << "an end before the new start follows it";
    fim.setAsDate(QDate(2027, 5, 15));
    inicio.setAsDate(QDate(2027, 5, 13));
    EXPECT_EQ(fim.AsDate(), QDate(2027, 5, 15)) << "a later end stays";
    // The minimum end date is the start itself, so without a start it is an invalid QDate.
    inicio.Clear();
    EXPECT_FALSE(f->DataMinimaFim().isValid());
}

TEST_F(ProdutoVendaForm, ValidacoesDoOk)
{
    novaLinha();
    auto f = abrir();
    // Turns the validation's exception into its text; an empty string means that the line was
    // accepted.
    const auto mensagem = [&]() -> QString {
        try {
            f->ValidarProduto();
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    };
    t->p("DATA_INICIO").setAsDate(QDate(2027, 5, 10));
    t->p("DATA_FIM").setAsDate(QDate(2027, 5, 10));
    EXPECT_EQ(mensagem(), QString());
    // One day before the start is refused, while the equal dates above passed. An empty end also
    // passes until the end date is made mandatory.
    t->p("DATA_FIM").setAsDate(QDate(2027, 5, 9));
    EXPECT_EQ(mensagem(), u"Data Fim não pode ser anterior a Data Início."_s);
    t->p("DATA_FIM").Clear();
    EXPECT_EQ(mensagem(), QString());
    f->SetDataFimObrigatorio(true);
    EXPECT_EQ(mensagem(), u"\"Data Fim\" é obrigatório."_s);
    // The faults pile up on purpose, which fixes the order of the checks: with the end still empty
    // and mandatory, the missing start is reported first, and once the supplier is cleared too, it
    // comes before both dates.
    t->p("DATA_INICIO").Clear();
    EXPECT_EQ(mensagem(), u"\"Data Início\" é obrigatório."_s);
    t->p("FORNECIMENTO_ID").Clear();
    EXPECT_EQ(mensagem(), u"\"Fornecedor\" é obrigatório."_s);
}

// Enter in the details grid goes to the next row, as typing a line's details row by row expects;
// it is no OK of the editor, which would close it half filled.
TEST_F(ProdutoVendaForm, EnterNaGradeVaiParaALinhaSeguinte)
{
    novaLinha();
    t->p("DATA_INICIO").setAsDate(QDate(2027, 5, 10));
    t->p("DATA_FIM").setAsDate(QDate(2027, 5, 12));
    auto f = abrir();
    QApplication::processEvents();
    // Errors shown on screen are collected while this object lives, and the hook below closes a
    // modal window that opens, noting its title. Both must be in place before the keys are sent,
    // or a dialog could hold up the test.
    const TErrosTelaColetados erros;
    QString janela;
    AoAbrirModal([&janela](QWidget* w) {
        janela = w->windowTitle();
        w->close();
    });
    TVerticalGrid* g = f->cxDBVerticalGridProduto;
    g->setFocus();
    g->SetFocusedRow(f->EditDocumento);
    // Pending events are processed so that the focused row can open its editor; the keys then go
    // to whatever widget has the focus, which is why it is asserted before use.
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, u"LOC123"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->ModalResult(), mrNone);
    // Enter has to do two things at once: write the typed text to the field and move the focus off
    // the row, with the form still open and no modal result.
    EXPECT_EQ(t->p("DOCUMENTO").AsString(), u"LOC123"_s);
    EXPECT_NE(g->FocusedRow(), f->EditDocumento);
    EXPECT_EQ(janela, QString());
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

TEST_F(ProdutoVendaForm, DocumentoRepetidoSoAvisa)
{
    // The participle agrees with the label's gender: "Documento" takes "cadastrado", "Reserva"
    // takes "cadastrada".
    EXPECT_EQ(TFormBaseProdutoVendaMan::MensagemDocumentoDuplicado(u"Documento"_s), u"Documento já cadastrado."_s);
    EXPECT_EQ(TFormBaseProdutoVendaMan::MensagemDocumentoDuplicado(u"Reserva"_s), u"Reserva já cadastrada."_s);
    // The demo sale's air line holds "LOC7KQ" with the same product and supply.
    novaLinha();
    t->p("DATA_INICIO").setAsDate(QDate(2027, 5, 10));
    auto f = abrir();
    // A unique document comes first to show that the warning stays empty without a repeat, so the
    // text found afterwards can only come from the second value.
    t->p("DOCUMENTO").setAsString(nomeUnico("DOC"));
    EXPECT_TRUE(f->UltimoAviso().isEmpty());
    t->p("DOCUMENTO").setAsString(u"LOC7KQ"_s);
    EXPECT_EQ(f->UltimoAviso(), u"Documento já cadastrado."_s);
    EXPECT_NO_THROW(f->ValidarProduto()) << "a repeated document is never refused";
}

TEST_F(ProdutoVendaForm, PerguntaDoCambioUmaVezENuncaEmReal)
{
    for (const char* moeda : {"USD", "BRL"}) {
        SCOPED_TRACE(moeda);
        novaLinha();
        t->p("DATA_INICIO").setAsDate(QDate(2027, 5, 10));
        t->p("MOEDA_ORIGEM").setAsString(QString::fromLatin1(moeda));
        auto f = abrir();
        QStringList perguntas;
        // Answers Yes in place of the user and records each question. It must exist before the
        // rate changes, since the question comes up while the field is being set.
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) -> TModalResult {
            perguntas << d.LabelMensagem()->text();
            return mrYes;
        });
        // Two changes in a row: in USD the first one asks and the second, after the Yes, does not,
        // so one question is recorded; in BRL neither asks.
        t->p("CAMBIO_OPERADORA").setAsString(u"5,1"_s);
        t->p("CAMBIO_OPERADORA").setAsString(u"5,2"_s);
        if (QLatin1String(moeda) == QLatin1String("USD")) {
            ASSERT_EQ(perguntas.size(), 1) << perguntas.join(u" / "_s).toStdString();
            EXPECT_TRUE(perguntas[0].contains(u"Todos os valores dos passageiros e do produto serão recalculados. Confirma?"_s));
            EXPECT_TRUE(f->AlteracaoCambioConfirmada());
        } else {
            EXPECT_TRUE(perguntas.isEmpty());
        }
        // Each currency gets its own form, and the confirmation is read from the form, so the Yes
        // given for USD does not carry over to BRL.
        f.reset();
        t->v().cdsVendasProdutos->Cancel();
    }
}

TEST_F(ProdutoVendaForm, AbasGruposECopiaPelaSituacao)
{
    novaLinha();
    {
        // The invoices' library is not in this program: no invoices, no tab, even with the right.
        auto f = abrir();
        EXPECT_FALSE(abaVisivel(*f, f->TabNotasFiscais));
        EXPECT_TRUE(f->CategoriaComissao->Expanded());
        EXPECT_TRUE(f->LayoutItemOKCopia->isVisibleTo(f.get())) << "an open sale";
    }
    // Set before the next form opens, and the block above has already destroyed the previous one.
    // Only commission and over collapse; the values group stays expanded.
    GetParamManager().SetParamValue(TFrameProdutoVendaConfig::ParamMinimizarComissaoOver(), true);
    {
        auto f = abrir();
        EXPECT_FALSE(f->CategoriaComissao->Expanded());
        EXPECT_FALSE(f->CategoriaOver->Expanded());
        EXPECT_TRUE(f->CategoriaValores->Expanded());
    }
    GetParamManager().SetParamValue(TFrameProdutoVendaConfig::ParamMinimizarComissaoOver(), false);
    // The sale closed with its line (the closing rules are not what is looked at here).
    t->p("DATA_INICIO").setAsDate(QDate(2027, 5, 10));
    // The line is posted before the sale's own record goes into edit. The status is then written
    // there and left unposted, and a form opened afterwards already sees the sale as closed.
    TDataSetHelper::PostSemEventos(*t->v().cdsVendasProdutos);
    t->v().cdsVendas->Edit();
    TDataSetHelper::DefinirValorSemEventos({t->v().SITUACAO}, u"F"_s);
    {
        auto f = abrir();
        EXPECT_FALSE(f->LayoutItemOKCopia->isVisibleTo(f.get())) << "no copy on a closed sale";
    }
}

TEST_F(ProdutoVendaForm, ServicosInclusosEConfiguracao)
{
    novaLinha();
    t->p("DESCRICAO").setAsString(u"Café da manhã"_s);
    auto f = abrir();
    QString recebido;
    // Stands in for the dialog: it receives the current description by reference, replaces it and
    // returns true as an accepted edit, after which the new text must be in the field.
    TFormBaseProdutoVendaMan::AbrirServicosInclusos = [&](QWidget*, QString& texto) {
        recebido = texto;
        texto = u"Café da manhã e traslado"_s;
        return true;
    };
    f->ActionEditarServicosInclusosExecute();
    // The hook is static and its lambda captures the local "recebido" by reference, so it has to
    // be removed before this test ends or a later call would use a dead variable.
    TFormBaseProdutoVendaMan::AbrirServicosInclusos = nullptr;
    EXPECT_EQ(recebido, u"Café da manhã"_s);
    EXPECT_EQ(t->p("DESCRICAO").AsString(), u"Café da manhã e traslado"_s);

    TFormServisosInclusosView dialogo(nullptr, u"Hotel com meia pensão"_s);
    EXPECT_EQ(dialogo.windowTitle(), u"Serviços Inclusos "_s);
    EXPECT_EQ(dialogo.Texto(), u"Hotel com meia pensão"_s);
    EXPECT_EQ(dialogo.size(), QSize(789, 640));

    TFrameProdutoVendaConfig frame;
    // Round trip of the parameter through the frame: true is read as a checked box, the box is
    // unchecked, and saving must turn the stored value to false.
    GetParamManager().SetParamValue(TFrameProdutoVendaConfig::ParamMinimizarComissaoOver(), true);
    frame.LerParametros();
    EXPECT_TRUE(frame.CheckBoxOcultarComissaoOver->isChecked());
    frame.CheckBoxOcultarComissaoOver->setChecked(false);
    frame.GravarParametros();
    EXPECT_FALSE(TFrameProdutoVendaConfig::MinimizarComissaoOver());
}

TEST(LayoutHelpers, GrupoEEditoresVazios)
{
    QWidget grupo;
    auto* a = new QLineEdit(&grupo);
    auto* b = new QLineEdit(&grupo);
    a->hide();
    b->hide();
    // The group follows its children: with both editors hidden it hides, and one shown editor is
    // enough to bring it back.
    AtualizarVisibilidadeGrupo(&grupo);
    EXPECT_TRUE(grupo.isHidden());
    // The parent is not on screen, yet show() still clears the child's own hidden flag. That flag,
    // rather than actual visibility, is what can be told apart here.
    b->show();
    AtualizarVisibilidadeGrupo(&grupo);
    EXPECT_FALSE(grupo.isHidden());

    EXPECT_TRUE(EditoresVazios(nullptr, {a, b}));
    // "a" is still hidden, so its "x" is ignored and the set counts as empty; "b" was shown above,
    // so its "y" turns the result to false.
    a->setText(u"x"_s);
    EXPECT_TRUE(EditoresVazios(nullptr, {a, b})) << "a hidden editor does not count";
    b->setText(u"y"_s);
    EXPECT_FALSE(EditoresVazios(nullptr, {a, b}));
}
