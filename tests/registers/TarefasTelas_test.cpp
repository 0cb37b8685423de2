/*
 * Drives the task screens against the local server: row colours, the situation filter, the list
 * with its tab counter, the editor and the frame on a person. Tasks are put in place by SQL or
 * through the module, the real forms and actions are then used, and the outcome is read from
 * widgets, datasets or the table itself. The fixture adds the registrations the editor needs and a
 * helper that runs checks while the editor is open. A module must be acting as its user before a
 * form opens its data.
 */
#include "TarefasServidorTeste.h"

#include "FormsTestSupport.h"
#include "data/FieldHelper.h"
#include "data/SQLUtils.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/ui/CategoriaTarefaModule.h"
#include "registers/ui/ConfiguradorCheckComboSituacaoTarefa.h"
#include "registers/ui/CustomDataSource.h"
#include "registers/ui/FormTarefaCon.h"
#include "registers/ui/FormTarefaMan.h"
#include "registers/ui/TarefaFrame.h"
#include "registers/ui/TarefaUtils.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ui/FormTabSheet.h"
#include "support/AutorizacaoFalsa.h"
#include "support/FiltrosNaLargura.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QListView>
#include <QTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tarefas_teste;
using namespace Qt::StringLiterals;

TEST(CoresTarefa, PrimeiraRegraQueCasaVence)
{
    // The reference time is passed in, so the cases do not depend on the clock. At 10:00, one hour
    // back and two hours ahead both stay on the same day, which the cases for today need.
    const QDateTime agora(QDate(2026, 12, 17), QTime(10, 0));
    const QVariant nulo;
    const struct
    {
        // In aberta, "0" means not yet seen by the person responsible and "1" means seen. An
        // unseen task gets the bold variant of its colour, unless it is concluded.
        const char* caso;
        const char* aberta;
        QVariant vencimento, conclusao;
        TCoresTarefa cor;
    } casos[] = {
        {"overdue, unseen", "0", agora.addDays(-1), nulo, TCoresTarefa::ctVermelhoNegrito},
        {"overdue, seen", "1", agora.addDays(-1), nulo, TCoresTarefa::ctVermelho},
        {"earlier today is overdue", "1", agora.addSecs(-3600), nulo, TCoresTarefa::ctVermelho},
        {"later today, seen", "1", agora.addSecs(2 * 3600), nulo, TCoresTarefa::ctAzul},
        {"later today, unseen", "0", agora.addSecs(2 * 3600), nulo, TCoresTarefa::ctAzulNegrito},
        {"tomorrow, seen", "1", agora.addDays(1), nulo, TCoresTarefa::ctIndefinido},
        {"tomorrow, unseen", "0", agora.addDays(1), nulo, TCoresTarefa::ctNegrito},
        {"concluded beats overdue", "0", agora.addDays(-5), agora.addDays(-6), TCoresTarefa::ctCinzaSublinhado},
        {"concluded in the future", "1", agora.addDays(3), agora, TCoresTarefa::ctCinzaSublinhado},
    };
    // A conclusion wins whether the due date is past or ahead. Without one, a due time of 09:00
    // today is already overdue and red, 12:00 today is blue, and tomorrow has no colour, only bold
    // when unseen.
    for (const auto& c : casos)
        EXPECT_EQ(TBaseTarefaUtils::ObterCorTarefa(QString::fromLatin1(c.aberta), c.vencimento, c.conclusao, agora), c.cor) << c.caso;

    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    // Styles are compared by address, so the mapping has to hand out the repository's own objects;
    // no colour gives a null pointer, which leaves the grid's look alone.
    const std::pair<TCoresTarefa, const TGridStyle*> estilos[] = {
        {TCoresTarefa::ctIndefinido, nullptr},
        {TCoresTarefa::ctCinzaSublinhado, &r.cxStyleCinzaSublinhado},
        {TCoresTarefa::ctVermelho, &r.cxStyleVermelho},
        {TCoresTarefa::ctVermelhoNegrito, &r.cxStyleVermelhoNegrito},
        {TCoresTarefa::ctAzul, &r.cxStyleAzul},
        {TCoresTarefa::ctAzulNegrito, &r.cxStyleAzulNegrito},
        {TCoresTarefa::ctNegrito, &r.cxStyleNegrito},
    };
    for (const auto& [cor, estilo] : estilos)
        EXPECT_EQ(TTarefaUtils::Estilo(cor), estilo) << int(cor);
    // This call takes no reference time, so the due date is set against the real clock; a full day
    // back is overdue at any hour.
    EXPECT_EQ(TTarefaUtils::ObterEstilo(u"0"_s, QDateTime::currentDateTime().addDays(-1), nulo), &r.cxStyleVermelhoNegrito);
}

// Adds the category module to the task fixture and holds the helpers that fill the table and run
// the editor.
class TarefasTelas : public TarefasServidor
{
protected:
    void SetUp() override
    {
        TarefasServidor::SetUp();
        if (IsSkipped())
            return;
        // The category lookup of the editor reaches the categories through their module.
        TModulePermissionManager& permissoes = ModulePermissionManager();
        const QString id = QString::fromLatin1(TDmCategoriaTarefa::ModuleIDCategoriaTarefa);
        // The permission and module managers live as long as the process, while SetUp runs for
        // each test, so both registrations are made only if still missing.
        if (!permissoes.GetModulePermissionID(id)) {
            auto conjunto = std::make_unique<TEntityModulePermission>(id, u"TDmCategoriaTarefa"_s);
            conjunto->SetDataModuleClass(u"TDmCategoriaTarefa"_s);
            permissoes.RegisterModulePermissions(std::move(conjunto));
        }
        if (!ModuleManager().GetModule<TCategoriaTarefaModule>())
            ModuleManager().RegisterModule(TModule::Criar<TCategoriaTarefaModule>());
    }
    // A task straight into the table, for the list's reads.
    QString tarefaSql(const QString& titulo, const QString& responsavel, const char* aberta, bool concluida, bool excluida,
                      const QString& criador)
    {
        // SQL lets a test choose the seen, concluded and deleted states and the creator directly.
        // The due date is one day ahead, so such a task is neither overdue nor due today, and the
        // database makes the id that is returned.
        return valorDemo("INSERT INTO tarefa (tarefa_id, categoria, titulo, responsavel_id, vencimento, cadastrado_por, aberta, "
                         "concluida_em, excluido, empresa_id) VALUES (gen_random_uuid()::text, 'Atendimento', '" +
                         titulo.toUtf8() + "', '" + responsavel.toUtf8() + "', localtimestamp + interval '1 day', '" +
                         criador.toUtf8() + "', '" + aberta + "', " + (concluida ? "localtimestamp" : "NULL") + ", " +
                         (excluida ? "true" : "false") + ", '" + EmpresaCentral.toUtf8() + "') RETURNING tarefa_id");
    }
    QStringList titulos(TDmTarefaClient& dm)
    {
        // Sorted, so that comparisons do not depend on the order of the list. The walk leaves the
        // dataset at its end.
        QStringList l;
        for (dm.cdsTarefa->First(); !dm.cdsTarefa->Eof(); dm.cdsTarefa->Next())
            l << dm.TITULO->AsString();
        l.sort();
        return l;
    }
    // The editor on the task; acao runs once it is up; left open, it is cancelled.
    void editar(TDmTarefaClient& dm, const QString& id, const std::function<void(TFormTarefaMan&)>& acao)
    {
        abrir(dm, id);
        // Remembered here and set again once the form has its module, so the editor runs as the
        // user chosen by agirComo, whatever that set-up does to the current user.
        const QVariant usuario = GetParamManager().UserID();
        // The editor installs its own sender.
        dm.SetEmailEnvio(nullptr);
        // The form lives only inside this helper, so checks on its widgets belong in acao; the
        // module and the table can be checked after it returns.
        TFormTarefaMan form;
        form.SetDataModule(&dm);
        GetParamManager().SetUserID(usuario);
        // Must be in place before EditarRegistro, which opens the editor and returns only when it
        // is closed.
        AoAbrirEditor([acao](TFormBaseEditDx& e) { acao(static_cast<TFormTarefaMan&>(e)); });
        form.EditarRegistro(true);
    }
};

TEST_F(TarefasTelas, SituacoesListamOQueDizem)
{
    // A unique mark in the titles lets the query below leave out tasks of other tests.
    const QString marca = nomeUnico("Situacao");
    tarefaSql(marca + u" aberta"_s, C->id, "1", false, false, A->id);
    tarefaSql(marca + u" concluida"_s, C->id, "1", true, false, A->id);
    tarefaSql(marca + u" excluida"_s, C->id, "1", false, true, A->id);
    auto dm = modulo(C);
    TCheckComboBox combo;
    auto* situacao = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoTarefa>(&combo);
    // The suffixes are in alphabetical order because titulos sorts what it reads; choosing C
    // before N still expects "aberta" before "concluida".
    const struct
    {
        QStringList codigos;
        QStringList sufixos;
    } casos[] = {
        {{u"N"_s}, {u"aberta"_s}},
        {{u"C"_s}, {u"concluida"_s}},
        {{u"E"_s}, {u"excluida"_s}},
        {{u"N"_s, u"E"_s}, {u"aberta"_s, u"excluida"_s}},
        {{u"C"_s, u"N"_s}, {u"aberta"_s, u"concluida"_s}},
        {{u"N"_s, u"C"_s, u"E"_s}, {u"aberta"_s, u"concluida"_s, u"excluida"_s}},
    };
    for (const auto& c : casos) {
        situacao->Limpar();
        for (const QString& codigo : c.codigos)
            situacao->Selecionar(codigo);
        // Conditions add up on the dataset, so those of the previous case are cleared before the
        // combo adds its own.
        dm->cdsTarefa->Close();
        dm->cdsTarefa->ClearConditions();
        situacao->AdicionarCondicoes(*dm->cdsTarefa, dm->CONCLUIDA_EM, dm->EXCLUIDO);
        // Checked before the title condition is added, as Where would no longer be empty after it.
        if (c.codigos.size() == 3) {
            EXPECT_TRUE(dm->cdsTarefa->Where().isEmpty()) << "every situation: no condition";
        }
        dm->cdsTarefa->AddCondition(u"#TITULO# LIKE "_s + TSQLUtils::FormatarTexto(marca + u"%"_s));
        dm->cdsTarefa->Open();
        QStringList esperados;
        for (const QString& s : c.sufixos)
            esperados << marca + u' ' + s;
        EXPECT_EQ(titulos(*dm), esperados) << c.codigos.join(u',').toStdString();
    }
    // The default replaces the three situations left selected by the last case with N alone.
    situacao->PreencherFiltroPadrao();
    EXPECT_EQ(situacao->Selecionadas(), QStringList{u"N"_s});
    EXPECT_EQ(combo.Descricao(1), u"Não Concluída"_s);
}

TEST_F(TarefasTelas, AbaContaAsNaoVistasDasMinhasTarefas)
{
    // A new user starts with no tasks, so the counts below come only from the rows inserted here.
    TUsuarioTarefa eu = novoUsuarioTarefa("tarefa-lista", u"lista@agencia.test"_s);
    TAppRegistry::Instance().AddComponent<IClientConnection>(conn.get(), true);
    // With the rows below, eu is responsible for three unseen open tasks, a seen open one and an
    // unseen concluded one; the last task belongs to B but was created by eu.
    for (int i = 0; i < 3; ++i)
        tarefaSql(nomeUnico("Nao vista"), eu.id, "0", false, false, A->id);
    tarefaSql(nomeUnico("Vista"), eu.id, "1", false, false, eu.id);
    tarefaSql(nomeUnico("Nao vista concluida"), eu.id, "0", true, false, A->id);
    tarefaSql(nomeUnico("De outro"), B->id, "0", false, false, eu.id);

    auto* dm = TCustomDM::Criar<TDmTarefaClient>();
    agirComo(*dm, &eu);
    QTabWidget abas;
    // The registered connection is switched before the form is built, so the form starts out as
    // eu.
    conectarComo(&eu);
    auto* form = new TFormTarefaCon;
    // The form becomes the module's parent and destroys it, which is why no smart pointer holds
    // it.
    dm->setParent(form);
    form->SetDataModule(dm);
    TFormTabSheet::Criar(form, &abas);
    abas.resize(1100, 500);
    abas.show();
    // The list opens its data some time after being shown, so the test lets events run for up to
    // five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(dm->cdsTarefa->Active(), 5000);
    // Three unseen and one seen make 4 records, but the tab counts only the three unseen. The
    // concluded task is left out by the default situation filter.
    EXPECT_EQ(dm->cdsTarefa->RecordCount(), 4) << "mine, not concluded";
    EXPECT_TRUE(dm->FiltroMinhasTarefas());
    EXPECT_EQ(abas.tabText(0), u"Tarefas (3)"_s);
    EXPECT_EQ(form->ComboTipoTarefa->currentText(), u"Minhas Tarefas"_s);
    // The due date sorts first.
    ASSERT_NE(form->GridViewColumnVencimento, nullptr);
    EXPECT_EQ(form->GridViewColumnVencimento->SortIndex(), 0);
    EXPECT_FALSE(form->ActionExcluir->isVisible());

    // "Criadas por Mim": only the one of the other user, seen by nobody.
    form->ComboTipoTarefa->setCurrentIndex(TFormTarefaCon::ttCriadasPorMim);
    // Two open tasks were created by eu: the seen one and the unseen one assigned to B. That makes
    // 2 records and a tab count of 1.
    form->ActionPesquisar->trigger();
    EXPECT_EQ(dm->cdsTarefa->RecordCount(), 2);
    EXPECT_FALSE(dm->FiltroMinhasTarefas());
    EXPECT_EQ(abas.tabText(0), u"Tarefas (1)"_s);
    // The rows' colours: unseen and due tomorrow is bold, seen has the grid's own look.
    const TGridDataController* dc = form->GridView->DataController();
    int vistos = 0;
    for (int r = 0; r < dc->RecordCount(); ++r) {
        // The focused row is left out, so one of the two rows is compared. The counter checked
        // after the loop shows that a comparison really took place.
        if (r == dc->FocusedRecordIndex())
            continue;
        // Starts as null and is filled by the call only when a style applies, so null after it
        // means the grid's own look.
        const TGridStyle* estilo = nullptr;
        form->GridViewStylesGetContentStyle(form->GridView, TGridRowInfo{r, r, 0, -1}, nullptr, estilo);
        const bool naoVista = dc->Value(r, dm->ABERTA).toString() == u"0"_s;
        EXPECT_EQ(estilo, naoVista ? &TDmRepositorioDx::Instance().cxStyleNegrito : nullptr) << r;
        ++vistos;
    }
    EXPECT_EQ(vistos, 1);

    // Concluded ones too, and none unseen among my own seen ones.
    form->ComboTipoTarefa->setCurrentIndex(TFormTarefaCon::ttMinhasTarefas);
    // Cleared first because Selecionar adds to what is already chosen, and N would otherwise stay
    // selected. With C alone, the one concluded and unseen task remains.
    form->FComboSituacaoTarefa->Limpar();
    form->FComboSituacaoTarefa->Selecionar(u"C"_s);
    form->ActionPesquisar->trigger();
    EXPECT_EQ(dm->cdsTarefa->RecordCount(), 1);
    EXPECT_EQ(abas.tabText(0), u"Tarefas (1)"_s);
    tarefaSql(nomeUnico("Outra vista"), eu.id, "1", true, false, eu.id);
    // Marks all tasks of eu as seen, so the next search finds two concluded ones and none unseen.
    // The tab then shows its plain title and not "(0)".
    valorDemo("UPDATE tarefa SET aberta = '1' WHERE responsavel_id = '" + eu.id.toUtf8() + "' RETURNING 1");
    form->ActionPesquisar->trigger();
    EXPECT_EQ(dm->cdsTarefa->RecordCount(), 2);
    EXPECT_EQ(abas.tabText(0), u"Tarefas"_s);
}

TEST_F(TarefasTelas, FiltrosDaListaCabemNaLarguraDaTela)
{
    // Declared before the form, so the form and the module it owns are destroyed while this user's
    // connection still exists.
    TUsuarioTarefa eu = novoUsuarioTarefa("tarefa-largura", u"largura@agencia.test"_s);
    TAppRegistry::Instance().AddComponent<IClientConnection>(conn.get(), true);
    auto* dm = TCustomDM::Criar<TDmTarefaClient>();
    agirComo(*dm, &eu);
    conectarComo(&eu);
    TFormTarefaCon form;
    dm->setParent(&form);
    form.SetDataModule(dm);
    form.resize(1280, 600);
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(dm->cdsTarefa->Active(), 5000);
    // Comparing with an empty list, not a count, makes a failure print the filters that do not
    // fit.
    for (const int largura : {1280, 1024})
        EXPECT_EQ(FiltrosForaDaLargura(form, largura), QStringList()) << largura;
}

TEST_F(TarefasTelas, EditorEmEmpresaSemDireitoSoOfereceEla)
{
    // A company other than the central one, so that the right to edit can be given in one and
    // withheld in the other.
    const QString filial = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
    // No user given, so the module acts as the demo user on the fixture's connection.
    auto dm = modulo(nullptr);
    const QString id = novaTarefa(*dm, nomeUnico("Da filial"), LocalTestServer::instance().demoUserId(), filial);
    // May edit tasks in the central company only.
    dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{
        QString::fromLatin1(TDmTarefaClient::PermissaoEditarTarefa) + u'|' + EmpresaCentral}));
    // The right covers only the central company, yet the task's own company must stay selectable,
    // or the editor would lose its value. That single option leaves nothing to choose, so the
    // combo is hidden.
    editar(*dm, id, [&](TFormTarefaMan& f) {
        EXPECT_EQ(f.QuantidadeOpcoesEmpresa(), 1);
        EXPECT_EQ(f.ComboEmpresa->Value().toString(), filial);
        EXPECT_FALSE(f.ComboEmpresa->isVisibleTo(&f)) << "one company: no row";
    });
    // The fake takes its rights as "permission|company". With the right in the task's own company
    // the editor offers a choice, so the combo appears.
    dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{
        QString::fromLatin1(TDmTarefaClient::PermissaoEditarTarefa) + u'|' + filial}));
    editar(*dm, id, [&](TFormTarefaMan& f) {
        EXPECT_GT(f.QuantidadeOpcoesEmpresa(), 1);
        EXPECT_TRUE(f.ComboEmpresa->isVisibleTo(&f));
    });
}

TEST_F(TarefasTelas, DesmarcarConcluidaReativaEMandaOEmail)
{
    conectarComo(A);
    auto dm = modulo(A);
    const QString titulo = nomeUnico("Reativar");
    const QString id = novaTarefa(*dm, titulo, B->id);
    abrir(*dm, id);
    dm->cdsTarefa->Edit();
    // A fixed time in the past, so a save that wrote the current time instead would show up as a
    // changed value.
    dm->CONCLUIDA_EM->setAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    const QString conclusao = coluna(id, "concluida_em");
    // Clears what creating and concluding the task recorded, before the editor is used.
    web().reset();

    // Saved while still checked, the conclusion keeps its time.
    editar(*dm, id, [&](TFormTarefaMan& f) {
        EXPECT_TRUE(f.cbConcluida->isChecked());
        // Only a text is added, so the save must count as an ordinary update and leave the
        // conclusion alone.
        f.MemoTexto->setPlainText(u"Voucher reenviado."_s);
        f.ActionOkExecute();
    });
    EXPECT_EQ(coluna(id, "concluida_em"), conclusao);
    EXPECT_EQ(dm->Notificacao(), TTipoNotificacao::tnTarefaAtualizada);

    // Drops the requests of the previous save as well, so that the single e-mail expected below
    // can only come from the reactivation.
    web().reset();
    QString mensagem;
    // Answers with OK any message box that would otherwise wait for a person, and keeps its text
    // so that a failure can show it. It has to exist before the editor opens.
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        mensagem += d.LabelTitulo()->text() + u' ' + d.LabelMensagem()->text();
        return mrOk;
    });
    editar(*dm, id, [&](TFormTarefaMan& f) {
        f.cbConcluida->setChecked(false);
        f.ActionOkExecute();
        // The editor closes only when the save was accepted, so a form still visible points to a
        // refused one.
        EXPECT_FALSE(f.isVisible()) << mensagem.toStdString();
    });
    // Read from the table, where clearing the check must have put NULL in place of the time.
    EXPECT_TRUE(coluna(id, "concluida_em").isEmpty());
    EXPECT_EQ(dm->Notificacao(), TTipoNotificacao::tnTarefaReativada);
    ASSERT_EQ(emails().size(), 1) << "sent after the save";
    // The subject is searched, not compared whole, so other text around the title does not matter.
    EXPECT_TRUE(QString::fromStdString(emails()[0]["mail"]["subject"].get<std::string>()).contains(u"Reativada: "_s + titulo));
}

TEST_F(TarefasTelas, DetalhesDoHistoricoLigamEDesligam)
{
    TParamManager& p = GetParamManager();
    // The parameter may already be registered by an earlier use in the process, so only its value
    // is certain to need setting.
    if (!p.HasParam(TFormTarefaMan::ParamMostrarDetalhesHistorico()))
        p.RegisterParam(TFormTarefaMan::ParamMostrarDetalhesHistorico(), false, TParamSystemScope::ssUser,
                        TParamPersistenceScope::psSession);
    p.SetParamValue(TFormTarefaMan::ParamMostrarDetalhesHistorico(), false);
    auto dm = modulo(A);
    const QString id = novaTarefa(*dm, nomeUnico("Historico"), A->id);
    abrir(*dm, id);
    dm->cdsTarefa->Edit();
    // The text is added while the task is being edited, so one ApplyUpdates saves the task and its
    // history together.
    dm->Historico()->InserirTexto(u"Cliente confirmou as datas."_s);
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    editar(*dm, id, [&](TFormTarefaMan& f) {
        // Details start switched off, so the log entry that the saved task also has is hidden and
        // only the typed text counts.
        ASSERT_EQ(f.FCustomDataSource->rowCount(), 1) << "typed texts only";
        // Only the end is compared, because the row's text begins with something other than what
        // was typed.
        EXPECT_TRUE(f.FCustomDataSource->data(f.FCustomDataSource->index(0)).toString().endsWith(u"Cliente confirmou as datas."_s));
        EXPECT_EQ(f.FMostrarDetalhes->toolTip(), u"Mostrar Detalhes"_s);
        f.FMostrarDetalhes->click();
        EXPECT_EQ(f.FCustomDataSource->rowCount(), 2);
        EXPECT_FALSE(f.FCustomDataSource->data(f.FCustomDataSource->index(0), TCustomDataSource::IsLogRole).toBool())
            << "newest first";
        EXPECT_TRUE(f.FCustomDataSource->data(f.FCustomDataSource->index(1), TCustomDataSource::IsLogRole).toBool());
        // With two rows the valid indexes are 0 and 1, so index 2 must give an invalid value.
        EXPECT_FALSE(f.FCustomDataSource->data(f.FCustomDataSource->index(2)).isValid()) << "outside the list";
        EXPECT_EQ(f.FMostrarDetalhes->toolTip(), u"Ocultar Detalhes"_s);
    });
    EXPECT_TRUE(p.GetParamValue(TFormTarefaMan::ParamMostrarDetalhesHistorico()).toBool()) << "stored";
    // The click stored true in a parameter that outlives the test, so it is switched off again for
    // the tests that follow.
    p.SetParamValue(TFormTarefaMan::ParamMostrarDetalhesHistorico(), false);
}

TEST_F(TarefasTelas, FrameDaPessoaListaEExcluiEmUmaGravacao)
{
    // A client created just for this test, so the frame lists the two tasks below and no others.
    const QString cliente = valorDemo("INSERT INTO pessoa (pessoa_id, nome, tipo) VALUES (gen_random_uuid()::text, '" +
                                      nomeUnico("Cliente frame").toUtf8() + "', 'F') RETURNING pessoa_id");
    const QString eu = LocalTestServer::instance().demoUserId();
    QStringList ids;
    for (int i = 0; i < 2; ++i)
        ids << valorDemo("INSERT INTO tarefa (tarefa_id, categoria, titulo, responsavel_id, vencimento, aberta, pessoa_id) VALUES "
                         "(gen_random_uuid()::text, 'Atendimento', 'Frame " + QByteArray::number(i) + "', '" + eu.toUtf8() +
                         "', localtimestamp, '1', '" + cliente.toUtf8() + "') RETURNING tarefa_id");
    conectarComo(nullptr);
    TTarefaFrame frame;
    frame.SetPessoaID(cliente);
    frame.SetPessoaNome(u"Cliente"_s);
    // With nothing loaded there is no task to act on, so the actions must start disabled.
    EXPECT_FALSE(frame.ActionEditar->isEnabled());
    frame.AbrirTarefasPessoa();
    ASSERT_EQ(frame.Tarefa()->cdsTarefa->RecordCount(), 2);
    EXPECT_TRUE(frame.ActionEditar->isEnabled() && frame.ActionExcluir->isEnabled());
    EXPECT_EQ(frame.GridView->DataController()->FocusedRecordIndex(), 0);

    QString pergunta;
    // Says OK to the confirmation. Message and title are joined because the check only needs the
    // question to appear in one of them.
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        pergunta = d.LabelMensagem()->text() + d.LabelTitulo()->text();
        return mrOk;
    });
    // Both rows are selected before the single Excluir call, so one question covers the two tasks.
    frame.GridView->DataController()->SelectAll();
    frame.Excluir();
    EXPECT_TRUE(pergunta.contains(u"Confirma a exclusão deste(s) registro(s)?"_s)) << pergunta.toStdString();
    // Deleting marks the row and does not remove it, so it can still be read here; "t" is how the
    // database writes true.
    for (const QString& id : ids)
        EXPECT_EQ(coluna(id, "excluido"), u"t"_s);
    EXPECT_TRUE(frame.Tarefa()->cdsTarefa->IsEmpty()) << "read again: the deleted ones are gone";
    // With the list empty again, the delete action has to go back to disabled.
    EXPECT_FALSE(frame.ActionExcluir->isEnabled());
}
