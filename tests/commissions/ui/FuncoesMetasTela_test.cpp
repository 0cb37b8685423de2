// The roles and goals screens offscreen against the local server: the goal years item, the role
// editor of a system and of an agency role, a person already in the role opening his own row, a
// new person starting today under the plan the combo shows, the goal editor's January copied to
// the empty months and a year the person has refused before the server is asked, and the goals
// list filtering its year in memory.
#include "ComissoesTelasTeste.h"
#include "FormsTestSupport.h"

#include "commissions/ui/DmFuncaoPessoaRepositorio.h"
#include "commissions/ui/FormFuncaoPessoaMan.h"
#include "commissions/ui/FormFuncaoPessoaPessoaMan.h"
#include "commissions/ui/FormMetasCon.h"
#include "commissions/ui/FormMetasMan.h"
#include "data/DataSetHelper.h"
#include "forms/GridBand.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using FuncoesMetasTela = TComissoesTelasTeste;

// Years are worked out from today's date because the demo goals cover last year and the current
// one, so literal years in the expectations would stop matching when the calendar moves on.
int anoAtual() { return QDate::currentDate().year(); }

// Builds the roles data module and opens only the roles dataset. When a counted connection is
// given, every query dataset is switched to it before Open, so even that first fetch passes
// through it. The tests declare the connection ahead of the module, so it is destroyed after the
// datasets that use it.
std::unique_ptr<TDmFuncaoPessoa> funcoes(TConexaoDemoContada* conexao = nullptr)
{
    std::unique_ptr<TDmFuncaoPessoa> dm(TCustomDM::Criar<TDmFuncaoPessoa>());
    if (conexao)
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(conexao->semPosse());
    dm->cdsFuncaoPessoa->Open();
    return dm;
}

TEST_F(FuncoesMetasTela, TheYearItemListsTheGoalYearsThenTheNextOneOrTheCurrentYearAlone)
{
    // The pure function is tried first, with no server. The last case tells the highest year from
    // the last one listed: {2024, 2022} must be followed by 2025, while adding one to the last
    // entry would give 2023. The given order is kept, not sorted, and an empty list yields the
    // current year alone.
    const struct
    {
        const char* caso;
        QList<int> anos;
        QStringList esperado;
    } casos[] = {
        {"two years", {2023, 2024}, {u"2023"_s, u"2024"_s, u"2025"_s}},
        {"none", {}, {QString::number(anoAtual())}},
        {"the dataset's order, the highest plus one", {2024, 2022}, {u"2024"_s, u"2022"_s, u"2025"_s}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TDmFuncaoPessoaRepositorio::AnosDaLista(c.anos, anoAtual()), c.esperado) << c.caso;

    // The shared item follows every reading of the years.
    auto* repositorio = GetLookup().Obter<TDmFuncaoPessoaRepositorio>();
    TQueryDataSet* anos = repositorio->FuncaoPessoa()->cdsAnos;
    // The repository comes from the shared lookup, so its dataset may already be open; closing it
    // first makes Open a new reading, which the shared item has to follow.
    anos->Close();
    anos->Open();
    QStringList esperado;
    int maior = 0;
    TDataSetHelper::ForEach(*anos, [&] {
        const int a = anos->FieldByName(u"ANO"_s).AsInteger();
        esperado << QString::number(a);
        maior = std::max(maior, a);
    });
    // These two checks also rule out an empty dataset. With no rows, maior would stay 0 and the
    // expected list would end in year 1, whereas the item then offers the current year.
    ASSERT_TRUE(esperado.contains(QString::number(anoAtual() - 1))) << "the demo goals of last year";
    ASSERT_TRUE(esperado.contains(QString::number(anoAtual())));
    esperado << QString::number(maior + 1);
    EXPECT_EQ(repositorio->cxEditRepositoryComboBoxItemAnos->Items(), esperado);
}

TEST_F(FuncoesMetasTela, AnAgencyRoleShowsItsCommissionedOverListAndTheSystemRolesTheNote)
{
    const struct
    {
        QString funcao;
        bool sistema;
        int sobre;
    } casos[] = {
        {funcaoVendedor(), true, 0},
        {funcaoIntermediario(), true, 0},
        {rvdemo::Id("funcao-demo-gerente"), false, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.funcao.toStdString());
        auto dm = funcoes();
        ASSERT_TRUE(dm->cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, c.funcao));
        bool nota = false, lista = false, descricao = false;
        // A record count can't be -1, so a handler that never ran makes the comparison after
        // Editar fail instead of passing by chance.
        int sobre = -1;
        QStringList nomes;
        // The handler is registered before Editar, which opens the editor the handler receives. It
        // copies what it sees into the locals above and cancels, and the expectations run once
        // Editar has returned.
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& f = static_cast<TFormFuncaoPessoaMan&>(e);
            // isHidden reads the widget's own hidden flag. isVisible would also depend on every
            // parent being shown, so it could be false for a note the form did mean to display.
            nota = !f.LabelSistema()->isHidden();
            lista = !f.GrupoComissionadoSobre()->isHidden();
            descricao = f.EditDescricao()->isEnabled();
            sobre = dm->cdsFuncaoPessoaSobre->RecordCount();
            TDataSetHelper::ForEach(*dm->cdsFuncaoPessoaSobre, [&] { nomes << dm->SOBRE_PESSOA_NOME->AsString(); });
            e.ActionCancelarExecute();
        });
        TFormBaseEditDx::Editar<TFormFuncaoPessoaMan>(static_cast<TCustomDM*>(dm.get()));
        EXPECT_EQ(nota, c.sistema);
        EXPECT_EQ(lista, !c.sistema);
        EXPECT_EQ(descricao, !c.sistema) << "a system role's name stays as it is";
        EXPECT_EQ(sobre, c.sobre);
        if (!c.sistema) {
            EXPECT_TRUE(nomes.contains(valorDemo("SELECT nome FROM empresa WHERE empresa_id = '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11'")))
                << "a company is named by the companies register";
        }
    }
}

// Choosing someone in either combo adds a row to the commissioned-over list and empties the combo.
// The salesperson is already listed, so he adds nothing; the branch is chosen twice and adds one
// row. Starting from the 3 rows the previous test expects for this role, the list ends at 4.
TEST_F(FuncoesMetasTela, AnAgencyRoleTakesASalespersonAndACompanyOnce)
{
    auto dm = funcoes();
    ASSERT_TRUE(dm->cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, rvdemo::Id("funcao-demo-gerente")));
    const QString vendedor = rvdemo::Id("vendas-demo-vendedor-0");
    const QString filial = rvdemo::Filial;
    int depois = -1, antes = -1;
    QString empresa;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormFuncaoPessoaMan&>(e);
        antes = dm->cdsFuncaoPessoaSobre->RecordCount();
        for (TLookupComboBox* combo : {f.ComboVendedor(), f.ComboEmpresa()})
            combo->Recarregar();
        f.ComboVendedor()->setValue(vendedor);
        // The combo is emptied even though the choice added no row, which leaves it ready for the
        // next one.
        EXPECT_TRUE(f.ComboVendedor()->Value().isNull());
        ASSERT_GE(f.ComboEmpresa()->RowOf(filial), 0);
        f.ComboEmpresa()->setValue(filial);
        // The first choice emptied the combo, so setting the same branch again is a real change of
        // value and not a repeat the combo could ignore. It must still leave a single row.
        f.ComboEmpresa()->setValue(filial);
        EXPECT_TRUE(f.ComboEmpresa()->Value().isNull());
        depois = dm->cdsFuncaoPessoaSobre->RecordCount();
        // If the branch isn't found, empresa stays empty and the comparison after Editar fails.
        if (dm->cdsFuncaoPessoaSobre->Locate(u"PESSOA_ID"_s, filial))
            empresa = dm->SOBRE_EMPRESA->AsString();
        // The added row leaves the role with changes, so the automatic yes is in place before the
        // cancel, for the question about discarding them.
        const TRespostaAutomaticaDialogo descartar([](TDialogoMensagem&) { return mrYes; });
        e.ActionCancelarExecute();
    });
    TFormBaseEditDx::Editar<TFormFuncaoPessoaMan>(static_cast<TCustomDM*>(dm.get()));
    EXPECT_EQ(depois, antes + 1) << "the salesperson was there; the branch once";
    EXPECT_EQ(empresa, u"1"_s);
}

// One role editor is used for two choices in the person picker. A person already in the role opens
// the editor on his existing row, while a new one opens it in insertion mode with today's date.
// The new row is accepted into the role's dataset, and then the whole role is cancelled, so the
// table must hold nothing of it.
TEST_F(FuncoesMetasTela, APersonInTheRoleOpensHisRowAndANewOneStartsTodayUnderTheChosenPlan)
{
    TConexaoDemoContada conexao;
    auto dm = funcoes(&conexao);
    ASSERT_TRUE(dm->cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, funcaoVendedor()));
    const QString vendedor = rvdemo::Id("vendas-demo-vendedor-0");
    const QString helena = rvdemo::Id("comissoes-demo-intermediaria");
    const QString senior = rvdemo::Id("plano-comissao-demo-senior");
    bool abriuExistente = false, novaHoje = false;
    QString nomeNovo, planoNovo;
    int pessoasAntes = -1, pessoasDepois = -1;
    QStringList erros;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormFuncaoPessoaMan&>(e);
        TErrosTelaColetados coletados;
        pessoasAntes = dm->cdsFuncaoPessoaPessoa->RecordCount();
        // Registered before SetPessoaID, because choosing the person is what opens this second
        // editor, inside the handler of the first.
        AoAbrirEditor([&](TFormBaseEditDx& p) {
            auto& pm = static_cast<TFormFuncaoPessoaPessoaMan&>(p);
            abriuExistente = !p.EmInclusao() && dm->FPP_PESSOA_ID->AsString() == vendedor &&
                             pm.LabelPessoa()->text() == dm->FPP_NOME->AsString();
        });
        // Chosen in the picker, as the user does.
        f.FramePessoa()->SetPessoaID(vendedor);
        // The picker is emptied after the choice, so the next person starts from a blank one.
        EXPECT_TRUE(f.FramePessoa()->PessoaID().isEmpty());

        AoAbrirEditor([&](TFormBaseEditDx& p) {
            auto& pm = static_cast<TFormFuncaoPessoaPessoaMan&>(p);
            // Read at once, since the start date is cleared a few lines below to provoke the
            // refusal.
            novaHoje = p.EmInclusao() && pm.EditDataInicio()->data() == QDate::currentDate();
            nomeNovo = pm.LabelPessoa()->text();
            // A person new to the role has no goals yet, so there is nothing to edit or delete.
            EXPECT_FALSE(pm.ButtonEditar()->isEnabled());
            EXPECT_FALSE(pm.ButtonExcluir()->isEnabled());
            // No start date: refused unless not commissioned.
            pm.EditDataInicio()->limpar();
            pm.ComboPlano()->Recarregar();
            ASSERT_GE(pm.ComboPlano()->RowOf(senior), 0);
            // Picked as the user does.
            pm.ComboPlano()->setCurrentIndex(pm.ComboPlano()->RowOf(senior));
            // Qt sends activated only when a user picks an item, not when setCurrentIndex is
            // called, so the signal is emitted by hand to run what is tied to a real choice.
            emit pm.ComboPlano()->activated(pm.ComboPlano()->RowOf(senior));
            // The first Ok is refused for the empty start date, and the editor stays open with one
            // error collected. Ticking the not-commissioned box lifts the requirement, so the
            // second Ok closes it without another error.
            pm.ActionOkExecute();
            EXPECT_TRUE(pm.isVisible());
            pm.CheckNaoComissionado()->click();
            pm.ActionOkExecute();
            EXPECT_FALSE(pm.isVisible());
        });
        f.FramePessoa()->SetPessoaID(helena);
        pessoasDepois = dm->cdsFuncaoPessoaPessoa->RecordCount();
        if (dm->cdsFuncaoPessoaPessoa->Locate(u"PESSOA_ID"_s, helena)) {
            planoNovo = dm->FPP_PLANO->AsString();
            EXPECT_EQ(dm->FPP_PLANO_COMISSAO_ID->AsString(), senior);
        }
        erros = coletados.erros;
        const TRespostaAutomaticaDialogo descartar([](TDialogoMensagem&) { return mrYes; });
        e.ActionCancelarExecute();
    });
    TFormBaseEditDx::Editar<TFormFuncaoPessoaMan>(static_cast<TCustomDM*>(dm.get()));
    EXPECT_TRUE(abriuExistente) << "his own row, not a second one";
    EXPECT_TRUE(novaHoje);
    EXPECT_EQ(nomeNovo, u"Helena Prado"_s);
    EXPECT_EQ(pessoasDepois, pessoasAntes + 1);
    EXPECT_EQ(planoNovo, u"Plano Sênior"_s) << "the plan's name as the combo shows it";
    EXPECT_EQ(erros, QStringList{u"Informa a data inicio."_s});
    EXPECT_EQ(valorDemo("SELECT count(*) FROM funcao_pessoa_pessoa WHERE pessoa_id = '" + helena.toUtf8() +
                        "' AND funcao_pessoa_id = 'f453b283-750d-4c5d-a493-a6bf8064090e'"),
              u"0"_s)
        << "cancelled with the role";
}

// Three editors are nested here: role, person and goal. The person begins with two goals, last
// year's and this year's; adding next year's makes three, deleting the first leaves two, and
// deleting the rest leaves none. All of that happens in the client's datasets, so after the role
// is cancelled the server still counts two.
TEST_F(FuncoesMetasTela, AGoalYearThePersonHasIsRefusedOnTheFormAndJanuaryFillsTheEmptyMonths)
{
    TConexaoDemoContada conexao;
    auto dm = funcoes(&conexao);
    ASSERT_TRUE(dm->cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, funcaoVendedor()));
    const QString vendedor = rvdemo::Id("vendas-demo-vendedor-0");
    QStringList erros, meses, anos;
    int gravacoesNaRecusa = -1, gravacoesAntes = -1, metas = -1, restantes = -1;
    bool editarComMetas = false, semMetas = false;
    // Catches errors outside the goal editor and must end up empty. The refusal expected inside
    // the goal editor goes to that handler's own collector, so any text here is an unexpected
    // error.
    TErrosTelaColetados naTela;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormFuncaoPessoaMan&>(e);
        ASSERT_TRUE(dm->cdsFuncaoPessoaPessoa->Locate(u"PESSOA_ID"_s, vendedor));
        AoAbrirEditor([&](TFormBaseEditDx& p) {
            auto& pm = static_cast<TFormFuncaoPessoaPessoaMan&>(p);
            editarComMetas = pm.ButtonEditar()->isEnabled();
            const int antes = dm->cdsMetas->RecordCount();
            AoAbrirEditor([&](TFormBaseEditDx& m) {
                auto& mm = static_cast<TFormMetasMan&>(m);
                TErrosTelaColetados coletados;
                for (int i = 0; i < mm.ComboAno()->count(); ++i)
                    anos << mm.ComboAno()->itemText(i);
                EXPECT_EQ(mm.ComboAno()->currentText(), QString::number(anoAtual()));
                // Typed as keystrokes so the edit reacts as it does to a user. The other eleven
                // months are read straight afterwards, before Ok, which shows that the copy
                // happens while typing and not on saving.
                QTest::keyClicks(mm.EditMes(1), u"5000"_s);
                for (int i = 2; i <= 12; ++i)
                    meses << mm.EditMes(i)->text();
                // Taken right before the refused Ok and again right after it, so equal counts mean
                // that the refusal sent no write.
                gravacoesAntes = conexao.gravacoes;
                mm.ActionOkExecute();
                EXPECT_TRUE(mm.isVisible()) << "this year he has already";
                gravacoesNaRecusa = conexao.gravacoes;
                // The same editor is still open after the refusal, so only the year changes: the
                // next one is free and Ok closes the form with the months already typed.
                mm.ComboAno()->setCurrentText(QString::number(anoAtual() + 1));
                mm.ActionOkExecute();
                EXPECT_FALSE(mm.isVisible());
                erros = coletados.erros;
            });
            pm.ButtonAdicionar()->click();
            metas = dm->cdsMetas->RecordCount() - antes;
            // "Excluir" takes the rows selected in the grid: the first one alone, then all.
            TGridDataController* dc = pm.GridViewMetas()->DataController();
            // Any selection the grid already holds is dropped first; otherwise the delete could
            // take more than the first row and the expected two goals would not remain.
            dc->ClearSelection();
            dc->ChangeRowSelection(0, true);
            pm.ButtonExcluir()->click();
            restantes = dm->cdsMetas->RecordCount();
            dc->SelectAll();
            pm.ButtonExcluir()->click();
            semMetas = dm->cdsMetas->IsEmpty() && !pm.ButtonEditar()->isEnabled() && !pm.ButtonExcluir()->isEnabled();
            p.ActionCancelarExecute();
        });
        // Opens the editor for the current row of the persons dataset, so it relies on the Locate
        // at the top of this handler.
        f.EditarPessoa();
        const TRespostaAutomaticaDialogo descartar([](TDialogoMensagem&) { return mrYes; });
        e.ActionCancelarExecute();
    });
    TFormBaseEditDx::Editar<TFormFuncaoPessoaMan>(static_cast<TCustomDM*>(dm.get()));
    EXPECT_EQ(naTela.erros.join(u"|"_s).toStdString(), std::string());
    EXPECT_TRUE(editarComMetas);
    QStringList esperados;
    // Six years are offered, from last year to four years ahead, whether or not the person already
    // has a goal in them.
    for (int a = anoAtual() - 1; a <= anoAtual() + 4; ++a)
        esperados << QString::number(a);
    EXPECT_EQ(anos, esperados);
    // The size is asserted before first() is called, because first() is not valid on an empty
    // list.
    ASSERT_EQ(meses.size(), 11);
    EXPECT_EQ(meses.count(meses.first()), 11);
    EXPECT_TRUE(meses.first().contains(u"5.000,00"_s) || meses.first().contains(u"5000"_s)) << meses.first().toStdString();
    EXPECT_EQ(erros, QStringList{u"Já existe uma meta definida para o ano de %1"_s.arg(anoAtual())});
    EXPECT_EQ(gravacoesNaRecusa, gravacoesAntes) << "refused before the server";
    EXPECT_EQ(metas, 1) << "the next year's goal";
    EXPECT_EQ(restantes, 2) << "three goals, one selected and deleted";
    EXPECT_TRUE(semMetas);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM meta WHERE funcao_pessoa_pessoa_id = md5('funcao-demo-vendedor-0')::uuid::text"),
              u"2"_s)
        << "cancelled with the role";
}

// The search brings more years than the one displayed, and the year combo only filters the rows
// already held. The test proves it by changing the year and comparing the number of fetches before
// and after.
TEST_F(FuncoesMetasTela, TheGoalsListFiltersItsYearWithoutFetching)
{
    TConexaoDemoContada conexao;
    TFormMetasCon f;
    f.SetStoreGrid(false);
    // Done before the first search so that its fetches are counted. The connection is declared
    // ahead of the form and so outlives the form's datasets.
    for (TQueryDataSet* ds : f.Funcoes()->QueryDataSets())
        ds->setClientConnection(conexao.semPosse());
    f.PreencherFiltroPadrao();
    EXPECT_EQ(f.ComboAno->currentText(), QString::number(anoAtual()));
    f.ActionPesquisarExecute();
    TQueryDataSet* ds = f.Funcoes()->cdsConsultaMetas;
    // Collects the years of the rows the dataset currently lets through. Comparing the whole set
    // shows both that the wanted year has rows and that no other year slips in.
    const auto anosVistos = [&] {
        QSet<int> r;
        TDataSetHelper::ForEach(*ds, [&] { r.insert(ds->FieldByName(u"ANO"_s).AsInteger()); });
        return r;
    };
    EXPECT_EQ(anosVistos(), QSet<int>{anoAtual()});
    // Taken after the search, so only a fetch caused by changing the year could raise it.
    const int buscas = int(conexao.buscas.size());
    f.ComboAno->setCurrentText(QString::number(anoAtual() - 1));
    EXPECT_EQ(anosVistos(), QSet<int>{anoAtual() - 1});
    EXPECT_GE(ds->RecordCount(), 3) << "last year's goals of the three salespeople";
    EXPECT_EQ(int(conexao.buscas.size()), buscas) << "filtered in memory";
    // Clearing the filters (Esc) goes back to this year, rows and combo alike.
    f.LimparFiltros();
    EXPECT_EQ(f.ComboAno->currentText(), QString::number(anoAtual()));
    EXPECT_EQ(anosVistos(), QSet<int>{anoAtual()});

    TGridBandedTableView* v = f.GridViewMetas();
    ASSERT_EQ(v->BandCount(), 2);
    EXPECT_EQ(v->Bands(1)->Caption(), u"Metas"_s);
    QStringList fixa, metas;
    // In the fixed band, hidden columns and those with no field are left out of the comparison.
    // The goals band below is taken whole, since its twelve columns must be the months in order.
    for (TGridBandedColumn* c : v->Bands(0)->Columns())
        if (c->Visible() && !c->FieldName().isEmpty())
            fixa << c->Caption();
    for (TGridBandedColumn* c : v->Bands(1)->Columns())
        metas << c->Caption();
    EXPECT_EQ(fixa, (QStringList{u"Pessoa"_s, u"Função"_s, u"Plano"_s}));
    ASSERT_EQ(metas.size(), 12);
    EXPECT_EQ(metas.first(), u"Janeiro"_s);
    EXPECT_EQ(metas.last(), u"Dezembro"_s);
}

} // namespace
