// The billing-rule screens offscreen against the local server: the rule editor's closings,
// reference dates, kinds of person, products and custom ranges; the person-rule editor that
// refuses a record without rules and saves before it asks to recompute the due dates; the list
// filtered by kind with its three "Novo" entries.
#include "RegrasFaturamentoTeste.h"
#include "FormsTestSupport.h"

#include "billing/RegraFaturamentoDataClient.h"
#include "billing/RegraFaturamentoPessoaDataClient.h"
#include "billing/ui/FormRegraFaturamentoCon.h"
#include "billing/ui/FormRegraFaturamentoMan.h"
#include "billing/ui/FormRegraFaturamentoPessoaMan.h"
#include "billing/ui/RegistrarTelasBilling.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ZinvoLib.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ui/CatalogoModulos.h"
#include "support/AutorizacaoFalsa.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString ProdutoTransporte = u"2160ffda-181a-44c4-b958-3cbf113f44a9"_s; // not one of the seven
const QString ProdutoSeguro = u"0fe9c36f-586d-48e9-b74f-25df4d532273"_s;     // "SV"

// What the screens showed as errors: the message and the control it named.
struct TErrosComControle
{
    // Installs a screen-wide exception handler that captures this, so the object has to stay where
    // it was built and be declared before the editor whose errors it collects.
    TErrosComControle()
    {
        // The screens hand over an exception_ptr, and rethrowing it is how the handler gets back
        // to the real type. Anything that is neither an EValidation nor an Exception passes
        // through both catches.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EValidation& x) {
                erros << x.message();
                // A validation error raised without a component adds an empty name, as the wider
                // catch below does, so both lists grow together.
                controles << (x.component() ? x.component()->objectName() : QString());
            } catch (const Exception& x) {
                erros << x.message();
                controles << QString();
            }
        });
    }
    // The handler holds a pointer to this object, so it must be taken out before the lists go
    // away.
    ~TErrosComControle() { SetTratadorExcecaoTela({}); }
    // Parallel lists: controles[i] is the object name of the control that erros[i] pointed at, or
    // an empty string.
    QStringList erros, controles;
};

class RegrasFaturamentoTelas : public TRegrasFaturamentoTeste
{
protected:
    // Posts the record into the module's dataset in memory. Nothing goes to the server until a
    // test calls ApplyUpdates, so a test that cancels its updates leaves the database as it was.
    static void novoRegistro(TDmRegraFaturamentoPessoa& dm, const QString& tipo, const QString& pessoa)
    {
        dm.cds->Append();
        dm.PESSOA_ID->setAsString(pessoa);
        dm.PESSOA_TIPO->setAsString(tipo);
        dm.cds->Post();
    }
};

// Runs one table of cases through the rule editor. For each case a person's record is built in
// memory, the editor opens on a new or posted rule, acao works the controls, OK is pressed, and
// either the stored fields or the refusal is compared. Nothing is applied to the server, so cases
// cannot influence one another through stored data.
TEST_F(RegrasFaturamentoTelas, EditorDaRegraPorFechamentoPessoaProdutoEPeriodos)
{
    using F = TFormRegraFaturamentoMan;
    // One run of the editor. An empty erro means that OK must close it without any message; with
    // an erro the editor must stay open. An empty controle skips the comparison of the named
    // control.
    struct Caso
    {
        const char* nome;
        // Kind of person the rule belongs to: "F" supplier, "R" representative, "C" client. It
        // goes both into the person's record and into the editor's constructor.
        const char* tipo;
        // Before the editor opens on the rule (null: a new rule).
        std::function<void(TDmRegraFaturamento&)> gravada;
        // Runs inside the open editor, just before OK is pressed.
        std::function<void(F&)> acao;
        // Checked after OK; the errors shown with the control each named ("" when none).
        std::function<void(TDmRegraFaturamento&, const F*)> conferir;
        QString erro, controle;
    };
    // Read from the same setting as the server's data, false when it is missing, so that the
    // expectations on the closing combo hold with the setting on or off.
    const bool avulso = GetParamManager().ValorOuPadrao(u"AutomaticVendorInvoice"_s, false).toBool();
    const Caso casos[] = {
        {"a stored AVULSO is kept while the setting hides it", "F",
         [](TDmRegraFaturamento& r) { r.FECHAMENTO->setAsString(u"AVULSO"_s); },
         [avulso](F& f) {
             // findData gives a negative index for a value that is not in the list. The stored
             // AVULSO therefore has no item to stand on, and OK must still not blank or replace
             // it.
             if (!avulso) {
                 EXPECT_LT(f.ComboFechamento->findData(u"AVULSO"_s), 0);
             }
             // AVULSO is the ninth closing; without it eight are left.
             EXPECT_EQ(f.ComboFechamento->count(), avulso ? 9 : 8);
         },
         [](TDmRegraFaturamento& r, const F*) { EXPECT_EQ(r.FECHAMENTO->AsString(), u"AVULSO"_s); }},
        {"DIARIO with AF switched to MENSAL goes to DV, and back keeps DV", "F", nullptr,
         [](F& f) {
             // AF is among the dates of the daily closing but not of the monthly one, so the
             // switch below has to replace it with a date that MENSAL accepts.
             f.ComboFaturarPorDataAvulso->setValue(u"AF"_s);
             f.ComboFechamento->setValue(u"MENSAL"_s);
             EXPECT_EQ(f.DatasParaFechamento(), QStringList({u"DV"_s, u"DI"_s, u"DF"_s}));
             // The reference date has two combos: ComboFaturarPorDataAvulso serves the daily
             // closing and ComboFaturarPorData the monthly one. Just one of them is expected to
             // show.
             EXPECT_TRUE(f.ItemVisivel(f.ComboFaturarPorData));
             EXPECT_FALSE(f.ItemVisivel(f.ComboFaturarPorDataAvulso));
             EXPECT_EQ(f.LabelPrazo->text(), u"Dias após fechamento"_s);
             EXPECT_EQ(f.LabelDescricaoPeriodo->text(), u"1 a 31."_s);
             // Going back does not bring the earlier AF back: the value carried over from the
             // monthly combo wins, and it is the one stored on OK.
             f.ComboFechamento->setValue(u"DIARIO"_s);
             EXPECT_EQ(f.ComboFaturarPorDataAvulso->Value().toString(), u"DV"_s);
             EXPECT_FALSE(f.ItemVisivel(f.LabelDescricaoPeriodo)) << "no text for the daily closing";
         },
         [](TDmRegraFaturamento& r, const F*) {
             EXPECT_EQ(r.FECHAMENTO->AsString(), u"DIARIO"_s);
             EXPECT_EQ(r.FATURAR_POR_DATA->AsString(), u"DV"_s);
         }},
        {"a weekly closing starts on Monday and shows the week text", "F", nullptr,
         [](F& f) {
             // No week start is chosen here, so the text checked below comes from the editor's own
             // default.
             f.ComboFechamento->setValue(u"SEMANAL"_s);
             EXPECT_TRUE(f.ItemVisivel(f.ComboInicioSemana));
             EXPECT_EQ(f.LabelDescricaoPeriodo->text(), u"Segunda a domingo."_s);
             // Start 3 is Wednesday, and the week's last day is the one before its start:
             // Wednesday to Tuesday.
             f.ComboInicioSemana->setValue(u"3"_s);
             EXPECT_EQ(f.LabelDescricaoPeriodo->text(), u"Quarta a terça."_s);
             // SEMANALIATA is passed through only to see the weekend combo go and the term counted
             // in working days. The return to SEMANAL must find the chosen start of 3 still there,
             // as conferir checks in the record.
             f.ComboFechamento->setValue(u"SEMANALIATA"_s);
             EXPECT_FALSE(f.ItemVisivel(f.ComboVencimentoFDS));
             EXPECT_EQ(f.LabelPrazo->text(), u"Dias úteis após fechamento"_s);
             f.ComboFechamento->setValue(u"SEMANAL"_s);
         },
         [](TDmRegraFaturamento& r, const F*) { EXPECT_EQ(r.INICIO_SEMANA->AsString(), u"3"_s); }},
        {"a representative's rule shows the supplier", "R", nullptr,
         [](F& f) {
             EXPECT_TRUE(f.ItemVisivel(f.ComboFornecedor));
             EXPECT_TRUE(f.ItemVisivel(f.ComboMovimento));
             EXPECT_FALSE(f.ItemVisivel(f.ComboSolicitante));
             EXPECT_FALSE(f.ItemVisivel(f.EditCentroCusto));
             // The label shows the name given to the editor's constructor, not one looked up for
             // the record's person.
             EXPECT_EQ(f.LabelPessoa->text(), u"Pessoa de teste"_s);
         },
         nullptr},
        {"a client's rule shows requester and cost centre without movement", "C", nullptr,
         [](F& f) {
             // The reverse of the representative's layout: supplier and movement go, requester and
             // cost centre come.
             EXPECT_FALSE(f.ItemVisivel(f.ComboFornecedor));
             EXPECT_FALSE(f.ItemVisivel(f.ComboMovimento));
             EXPECT_TRUE(f.ItemVisivel(f.ComboSolicitante));
             EXPECT_TRUE(f.ItemVisivel(f.EditCentroCusto));
         },
         [](TDmRegraFaturamento& r, const F*) { EXPECT_EQ(r.DESCRICAO->AsString(), u"Fatura Cliente"_s); }},
        {"a product of another type hides the destination and stores Todos", "F", nullptr,
         [](F& f) {
             // This product's type has destinations, so the combo shows and its list is the one
             // for that type.
             f.ComboProduto->setValue(ProdutoSeguro);
             EXPECT_TRUE(f.ItemVisivel(f.ComboDestino));
             EXPECT_GE(f.ComboDestino->findData(u"Navio"_s), 0) << "cruises for the insurance type";
             f.ComboDestino->setValue(u"Nacional"_s);
             f.ComboProduto->setValue(ProdutoTransporte);
             EXPECT_FALSE(f.ItemVisivel(f.ComboDestino));
         },
         [](TDmRegraFaturamento& r, const F*) {
             // Trimmed because the comparison is about the id and not about blanks around it.
             EXPECT_EQ(r.PRODUTO_ID->AsString().trimmed(), ProdutoTransporte);
             EXPECT_EQ(r.DESTINO->AsString(), u"Todos"_s);
         }},
        {"custom rows 1-10/15 and 11-31/5 are stored as two ranges", "F", nullptr,
         [](F& f) {
             // With custom ranges each row has its own due day, so the group with the single term
             // gives way to the group of rows.
             f.ComboFechamento->setValue(u"CUSTOMIZADO"_s);
             EXPECT_TRUE(f.ItemVisivel(f.GroupPeriodoCustomizado));
             EXPECT_FALSE(f.ItemVisivel(f.GroupDiasPrazo));
             // The rows' spin boxes are reached by object name: "Periodo", the row number, then
             // Inicio, Fim or Vencimento. Renaming one in the form breaks CampoPeriodo's callers
             // here.
             const std::pair<const char*, int> valores[] = {{"Periodo1Inicio", 1}, {"Periodo1Fim", 10},
                                                            {"Periodo1Vencimento", 15}, {"Periodo2Inicio", 11},
                                                            {"Periodo2Fim", 31}, {"Periodo2Vencimento", 5}};
             for (const auto& [nome, valor] : valores)
                 f.CampoPeriodo(QString::fromLatin1(nome))->setValue(valor);
         },
         [](TDmRegraFaturamento& r, const F*) {
             // Two lists joined with semicolons and matched by position: the first range 1-10 is
             // due on day 15, the second, 11-31, on day 5.
             EXPECT_EQ(r.PERIODO_CUSTOMIZADO->AsString(), u"1-10;11-31"_s);
             EXPECT_EQ(r.VENCIMENTO_PERIODO_CUSTOMIZADO->AsString(), u"15;5"_s);
         }},
        {"a custom row without its due day is refused naming the due-day edit", "F", nullptr,
         [](F& f) {
             // Start and end of row 1 are filled and its due day is left alone, so the row is
             // incomplete and the error has to point at the edit still to be filled.
             f.ComboFechamento->setValue(u"CUSTOMIZADO"_s);
             f.CampoPeriodo(u"Periodo1Inicio"_s)->setValue(1);
             f.CampoPeriodo(u"Periodo1Fim"_s)->setValue(10);
         },
         nullptr, u"Preecha o período corretamente."_s, u"Periodo1Vencimento"_s},
        {"stored ranges fill the rows; ranges the checks refuse stay unsaved", "F",
         [](TDmRegraFaturamento& r) {
             // The second stored range, 21-5, runs over the end of the month. The editor has to
             // accept such a range when it loads the rule.
             r.FECHAMENTO->setAsString(u"CUSTOMIZADO"_s);
             r.PERIODO_CUSTOMIZADO->setAsString(u"6-20;21-5"_s);
             r.VENCIMENTO_PERIODO_CUSTOMIZADO->setAsString(u"25;10"_s);
         },
         [](F& f) {
             // The stored text is split back into the rows: the second pieces, "21-5" and "10",
             // land in row 2.
             EXPECT_EQ(f.CampoPeriodo(u"Periodo2Inicio"_s)->value(), 21);
             EXPECT_EQ(f.CampoPeriodo(u"Periodo2Vencimento"_s)->value(), 10);
             // Row 3 starts on day 1 while row 2 ends on day 5. As 1 is not after 5, OK must
             // refuse it, although 1 to 3 with due day 12 is a complete row.
             f.CampoPeriodo(u"Periodo3Inicio"_s)->setValue(1);
             f.CampoPeriodo(u"Periodo3Fim"_s)->setValue(3);
             f.CampoPeriodo(u"Periodo3Vencimento"_s)->setValue(12);
         },
         nullptr, u"Dia início do período 3 deve ser maior que dia fim do período 2."_s, QString()},
    };
    // Every pass makes its own data module, error collector and form, so a refused case leaves
    // nothing for the next one.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto dm = modulo();
        TDmRegraFaturamento& r = *dm->RegraFaturamento();
        novoRegistro(*dm, QString::fromLatin1(c.tipo), pessoa());
        // The rules dataset must be open before a rule can be appended, either here or by the
        // editor.
        r.cds->OpenEmpty();
        // A case with a stored rule posts it first, and the editor then opens on that row; a case
        // without one starts from a new rule.
        if (c.gravada) {
            r.cds->Append();
            c.gravada(r);
            r.cds->Post();
        }
        TErrosComControle erros;
        bool fechouComOk = false;
        // Registered before the form opens, because EditarRegistro or NovoRegistro below is what
        // brings the callback into play. It works on this pass's locals by reference.
        AoAbrirEditor([&](TFormBaseEditDx& editor) {
            auto* f = qobject_cast<F*>(&editor);
            // Inside a lambda ASSERT_NE leaves just the lambda. fechouComOk then stays false, so a
            // case that expects OK to close the editor fails as well.
            ASSERT_NE(f, nullptr);
            c.acao(*f);
            f->ActionOkExecute();
            // An accepted OK hides the editor; a refused one leaves it visible.
            fechouComOk = !f->isVisible();
        });
        F form(nullptr, QString::fromLatin1(c.tipo), u"Pessoa de teste"_s);
        if (c.gravada)
            form.EditarRegistro(r.cds, false);
        else
            form.NovoRegistro(r.cds, false, false);
        if (c.erro.isEmpty()) {
            EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u" | "_s).toStdString();
            EXPECT_TRUE(fechouComOk);
            if (c.conferir) {
                c.conferir(r, &form);
            }
        } else {
            EXPECT_FALSE(fechouComOk);
            // value(0) yields an empty string when no error came, so a missing refusal shows as a
            // failed comparison instead of an index out of range.
            EXPECT_EQ(erros.erros.value(0), c.erro);
            if (!c.controle.isEmpty()) {
                EXPECT_EQ(erros.controles.value(0), c.controle);
            }
        }
        // A refused OK can leave the rule in insert or edit state. That row is cancelled first,
        // then the person's record with its pending updates is dropped.
        if (r.cds->State() != TDataSetState::dsBrowse)
            r.cds->Cancel();
        dm->cds->CancelUpdates();
    }
}

// Follows a new supplier through the person's editor: refusal without rules, one rule added, a
// second added and deleted, then the recompute button, which has to save before it asks. What the
// editor showed is copied into locals inside the callback and compared after it has closed, next
// to what the database holds.
TEST_F(RegrasFaturamentoTelas, EditorDaPessoaRecusaSemRegraESalvaAntesDePerguntar)
{
    // An open invoice of the supplier, issued three days ago and due in ten.
    const QString literal = NovaPessoa(), fornecedor = literal.mid(1).chopped(1);
    const QString fatura = NovaFatura(literal, {u"100"_s}, nullptr, "F", 10);
    ASSERT_FALSE(fatura.isEmpty());
    // The invoice starts out due ten days from today. With the issue date three days back and a
    // rule of 30 days, the recomputed due date is 30 - 3 = 27 days from today, so an untouched
    // date cannot pass for a recomputed one.
    executarDemo("UPDATE financeiro SET emissao = current_date - 3, gerado_sistema = true WHERE financeiro_id = '" +
                 fatura.toUtf8() + "'");
    // Subtracting two dates in PostgreSQL gives whole days, so the result does not depend on the
    // day the test runs.
    const QByteArray vencimento =
        "SELECT vencimento - current_date FROM financeiro WHERE financeiro_id = '" + fatura.toUtf8() + "'";

    auto dm = modulo();
    dm->cds->Append();
    dm->PESSOA_TIPO->setAsString(u"F"_s);
    TErrosComControle erros;
    QStringList perguntas;
    // Stands in for the user in message dialogs. It records the title, clicks Recalcular where the
    // dialog has that button, and answers OK otherwise. It must stay in scope until the editor has
    // closed.
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) -> TModalResult {
        perguntas << d.LabelTitulo()->text();
        if (QPushButton* b = d.Botao(u"Recalcular"_s)) {
            b->click();
            return TModalResult(d.result());
        }
        return mrOk;
    });
    QString colunaPeriodo;
    // Each flag starts at the opposite of the expected value, so a callback that did not run, or
    // stopped early, makes the checks at the end fail.
    bool fornecedorVisivel = true, editarAntes = true, editarDepois = false;
    AoAbrirEditor([&](TFormBaseEditDx& editor) {
        auto* f = qobject_cast<TFormRegraFaturamentoPessoaMan*>(&editor);
        ASSERT_NE(f, nullptr);
        // Choosing the person through the combo's configurator must also write the id into the
        // record, which the next line checks.
        f->ConfiguradorComboPessoa()->SetPessoaID(fornecedor);
        EXPECT_EQ(dm->PESSOA_ID->AsString(), fornecedor);
        // No rule yet: refused on the grid.
        f->ActionOkExecute();
        EXPECT_EQ(erros.erros.value(0), u"Adicione ao menos uma regra."_s);
        EXPECT_EQ(erros.controles.value(0), u"GridRegras"_s);
        // With no rule in the grid there is nothing to edit; the same action is read again after
        // the first rule is added.
        editarAntes = f->ActionEditarRegra->isEnabled();
        // Registered from within the person's editor, for the rule editor that the next trigger
        // opens. A new registration is made before each further opening.
        AoAbrirEditor([](TFormBaseEditDx& regra) {
            auto* r = qobject_cast<TFormRegraFaturamentoMan*>(&regra);
            ASSERT_NE(r, nullptr);
            // The one value that differs from the defaults: these 30 days lead to the new due date
            // and to the sum read from the server at the end.
            r->SpinPrazo->setValue(30);
            r->ActionOkExecute();
        });
        f->ActionNovaRegra->trigger();
        editarDepois = f->ActionEditarRegra->isEnabled();
        fornecedorVisivel = f->ColunaPorCampo(u"FORNECEDOR_NOME"_s)->Visible();
        // A second rule, deleted again at once.
        AoAbrirEditor([](TFormBaseEditDx& regra) { regra.ActionOkExecute(); });
        f->ActionNovaRegra->trigger();
        EXPECT_EQ(f->GridViewRegras->DataController()->RecordCount(), 2);
        f->ActionExcluirRegra->trigger();
        // The grid has to show the caption "Diário", not the stored code. If the deletion did not
        // leave exactly one row, the text stays empty and the comparison after the editor fails.
        TGridDataController* dc = f->GridViewRegras->DataController();
        if (dc->RecordCount() == 1)
            colunaPeriodo = dc->DisplayText(0, f->ColunaPorCampo(u"FECHAMENTO"_s));
        // Unsaved rules: saved first, then the question.
        EXPECT_TRUE(perguntas.isEmpty());
        // One click runs the whole chain: save, question, recomputation. No question may have come
        // up before it, and no pending change may be left after it.
        f->ButtonRecalcular->click();
        EXPECT_TRUE(f->isVisible()) << "the editor stays open after the save";
        EXPECT_FALSE(dm->RegraFaturamentoPessoaAlterada());
    });
    // The form works on a module it gets as a plain pointer. dm is declared earlier and so
    // outlives it.
    TFormRegraFaturamentoPessoaMan form;
    form.SetDataModule(dm.get());
    form.NovoRegistro(true, false);

    EXPECT_FALSE(editarAntes);
    EXPECT_TRUE(editarDepois);
    EXPECT_FALSE(fornecedorVisivel) << "the supplier column belongs to representatives";
    EXPECT_EQ(colunaPeriodo, u"Diário"_s);
    // The refusal of the empty grid is the one error allowed; any other error from saving or
    // recomputing would show up here.
    EXPECT_EQ(erros.erros.size(), 1) << erros.erros.join(u" | "_s).toStdString();
    EXPECT_EQ(perguntas, QStringList{u"Recalcular vencimentos em aberto?"_s});
    EXPECT_EQ(Consultar(vencimento), QStringList{u"27"_s}) << "issued 3 days ago, due 30 days after";
    // The deleted rule never reached the server.
    EXPECT_EQ(Consultar("SELECT count(*) || ':' || sum(r.prazo) FROM regra_faturamento r JOIN regra_faturamento_pessoa p "
                        "USING (regra_faturamento_pessoa_id) WHERE p.pessoa_id = '" + fornecedor.toUtf8() + "'"),
              QStringList{u"1:30"_s});
}

// Saving and recomputing are separate steps: when the second fails, the first must stand. The
// server call is replaced by one that throws, and the test then checks the message, the open
// editor, the absence of pending changes and the rule in the database.
TEST_F(RegrasFaturamentoTelas, RecalculoQueFalhaDepoisDeSalvarDeixaAsRegrasSalvas)
{
    const QString cliente = pessoa();
    auto dm = modulo();
    // The web API refuses the recomputation.
    dm->RecalcularNoServidor = [](const QString&) { throw EValidationError(u"Serviço indisponível."_s); };
    dm->cds->Append();
    dm->PESSOA_TIPO->setAsString(u"C"_s);
    TErrosComControle erros;
    // The recomputation has to be accepted here, or the replaced server call would not be reached.
    const TRespostaAutomaticaDialogo resposta([](TDialogoMensagem& d) -> TModalResult {
        if (QPushButton* b = d.Botao(u"Recalcular"_s)) {
            b->click();
            return TModalResult(d.result());
        }
        return mrOk;
    });
    // Both start at the values that would be wrong, so a callback that does not run to its end is
    // noticed.
    bool aberto = false, pendente = true;
    AoAbrirEditor([&](TFormBaseEditDx& editor) {
        auto* f = qobject_cast<TFormRegraFaturamentoPessoaMan*>(&editor);
        ASSERT_NE(f, nullptr);
        f->ConfiguradorComboPessoa()->SetPessoaID(cliente);
        // The rule is accepted with its defaults; this test needs a rule to save, whatever its
        // content.
        AoAbrirEditor([](TFormBaseEditDx& regra) { regra.ActionOkExecute(); });
        f->ActionNovaRegra->trigger();
        f->ActionOkExecute();
        // Read inside the callback, while the editor is still the open window; after NovoRegistro
        // returns it could no longer tell whether OK had closed it.
        aberto = f->isVisible();
        pendente = dm->RegraFaturamentoPessoaAlterada();
    });
    TFormRegraFaturamentoPessoaMan form;
    form.SetDataModule(dm.get());
    form.NovoRegistro(true, false);
    EXPECT_EQ(erros.erros, QStringList{u"Serviço indisponível."_s});
    EXPECT_TRUE(aberto) << "the error is shown over the editor";
    EXPECT_FALSE(pendente) << "nothing left to send again";
    EXPECT_EQ(Consultar("SELECT count(*) FROM regra_faturamento r JOIN regra_faturamento_pessoa p USING "
                        "(regra_faturamento_pessoa_id) WHERE p.pessoa_id = '" + cliente.toUtf8() + "'"),
              QStringList{u"1"_s});
}

TEST_F(RegrasFaturamentoTelas, ListaPorTipoENovoDeCadaTipo)
{
    RegistrarTelasBilling();
    // A representative of this test's own, so that the search has a known row to find beside the
    // demo data.
    const QString representante = pessoa();
    {
        // The block ends the writing module before the list opens, so the list can find the record
        // only through the server.
        auto dm = modulo();
        novoRegistro(*dm, u"R"_s, representante);
        TDmRegraFaturamento& r = *dm->RegraFaturamento();
        r.cds->OpenEmpty();
        // Append and Post with no field set store a rule made of the defaults.
        r.cds->Append();
        r.cds->Post();
        // From here on the record and its rule are on the server, where the search reads them.
        ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    }
    const QString id = QString::fromLatin1(TDmRegraFaturamentoPessoa::ModuleIDRegraFaturamento);
    // Another test of the same run may have registered the permission or the module already, so
    // both are looked up first.
    if (!ModulePermissionManager().GetModulePermissionID(id))
        TCatalogoModulos::RegistrarPermissoes(ModulePermissionManager(), {});
    // The shell makes the menu's modules from the registered classes, as here.
    if (!ModuleManager().FindModule(id))
        if (std::unique_ptr<TModule> m = ModuleManager().CreateModule(u"TRegraFaturamentoModule"_s))
            ModuleManager().RegisterModule(std::move(m));
    // From here the local name hides the modulo() called above, which is another reason for the
    // block around the data module.
    auto* modulo = dynamic_cast<TEntityModule*>(ModuleManager().FindModule(id));
    ASSERT_NE(modulo, nullptr) << "the menu entry has no module";
    // The window is made without a parent, so the unique_ptr is its owner.
    std::unique_ptr<QWidget> janela(modulo->GetFormInstance(nullptr));
    auto* lista = qobject_cast<TFormRegraFaturamentoCon*>(janela.get());
    ASSERT_NE(lista, nullptr);
    // The permissive authorisation is set before the first search, so the result depends on the
    // filter and not on the user's rights.
    lista->DataModule()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    lista->ComboTipo->setValue(u"R"_s);
    lista->ActionPesquisarExecute();
    TQueryDataSet* ds = lista->DataSet();
    ASSERT_TRUE(ds->Active());
    QStringList tipos;
    // Collects the kind of every listed row. After duplicates are removed a single "R" shows both
    // that the filter held and that the list was not empty.
    TDataSetHelper::ForEach(*ds, [&] { tipos << ds->FieldByName(u"PESSOA_TIPO"_s).AsString(); });
    tipos.removeDuplicates();
    EXPECT_EQ(tipos, QStringList{u"R"_s});
    EXPECT_TRUE(ds->Locate(u"PESSOA_ID"_s, representante));
    // The demo representative's rules are listed with its name.
    ASSERT_TRUE(ds->Locate(u"REGRA_FATURAMENTO_PESSOA_ID"_s,
                           Consultar("SELECT md5('regra-faturamento-demo-representante')::uuid::text").value(0)));
    EXPECT_FALSE(ds->FieldByName(u"PESSOA_NOME"_s).AsString().isEmpty());
    TGridDataController* dc = lista->GridView->DataController();
    ASSERT_GT(dc->RecordCount(), 0);
    // The column turns the code "R" into its caption, as the grid shows it.
    EXPECT_EQ(dc->DisplayText(0, lista->GridView->GetColumnByFieldName(u"PESSOA_TIPO"_s)), u"Representante"_s);

    struct Caso
    {
        QAction* acao;
        const char* tipo;
        // Caption expected beside the person combo; it changes with the kind of person.
        const char* legenda;
    } casos[] = {{lista->ActionNovaRegraCliente, "C", "Cliente:"},
                 {lista->ActionNovaRegraFornecedor, "F", "Fornecedor:"},
                 {lista->ActionNovaRegraRepresentante, "R", "Representante:"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        QString tipo, legenda;
        // The callback reads the editor and does not press OK, so the new record ends up
        // cancelled.
        AoAbrirEditor([&](TFormBaseEditDx& editor) {
            auto* f = qobject_cast<TFormRegraFaturamentoPessoaMan*>(&editor);
            ASSERT_NE(f, nullptr);
            tipo = f->Regras()->PESSOA_TIPO->AsString();
            // The caption is found through its buddy, the control a label belongs to, so the test
            // needs no object name for the label.
            for (QLabel* l : f->findChildren<QLabel*>())
                if (l->buddy() == f->ComboPessoa)
                    legenda = l->text();
        });
        c.acao->trigger();
        EXPECT_EQ(tipo, QString::fromLatin1(c.tipo));
        EXPECT_EQ(legenda, QString::fromLatin1(c.legenda));
        EXPECT_EQ(ds->ChangeCount(), 0) << "a cancelled new record leaves nothing behind";
    }
}

} // namespace
