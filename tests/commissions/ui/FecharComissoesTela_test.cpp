// The closing screen offscreen against the local server: its filters, the salesperson role over
// the demo sales with the open-sales warning, a closing of one marked person with both questions,
// and a user limited to his own commissions refused.
#include "ComissoesTelasTeste.h"
#include "FormsTestSupport.h"
#include "JanelaPrincipalTeste.h"

#include "commissions/ui/FormFecharComissoes.h"
#include "commissions/ui/FormFuncaoPessoaPessoaMan.h"
#include "commissions/ui/FormPagarComissoes.h"
#include "commissions/ui/FramesConfigComissao.h"
#include "data/Analytics.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"
#include "sales/ComissoesVendasDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ConfigItem.h"
#include "shell/VisualModule.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/MainForm.h"

#include <QDate>
#include <QLabel>
#include <QTimer>
#include <QUuid>
#include <QScopeGuard>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FecharComissoesTela = TComissoesTelasTeste;

// The validation message a call ends in, or an empty text when it succeeds, so comparing with an
// expected message also fails if nothing was refused. Other exceptions pass through.
QString erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}

TEST_F(FecharComissoesTela, SearchMarkAndCloseTheSalespersonRole)
{
    // The closings that exist beforehand, as a quoted list for NOT IN. On an empty table
    // string_agg gives null, and the coalesce puts a pair of quotes in its place: the later
    // queries then read NOT IN (''), which is valid, where NOT IN () would not be.
    const QString antes = valorDemo("SELECT coalesce(string_agg(quote_literal(vendas_comissao_id), ','), '''''') FROM vendas_comissao");
    // Runs however the test ends, also when an ASSERT returns early, and removes just the rows
    // added since the snapshot. RETURNING makes the delete yield rows as a select does.
    const auto limpar = qScopeGuard([&antes] {
        valorDemo("DELETE FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ") RETURNING 1");
    });
    TFormFecharComissoes f;
    f.SetStoreGrid(false);
    f.PreencherFiltroPadrao();
    EXPECT_EQ(f.EditData()->data(), f.Dm()->DataFechamento());

    // Date and role are both missing at this point and the date is the one reported; with a date
    // given, the next attempt reports the role.
    f.EditData()->setData(QDate());
    EXPECT_EQ(erro([&] { f.AbrirConsulta(); }), u"Data inválida."_s);
    // Far enough from today for the change made by the intermediary role to be seen.
    f.EditData()->setData(QDate::currentDate().addDays(-40));
    EXPECT_EQ(erro([&] { f.AbrirConsulta(); }), u"Selecione uma função."_s);
    // The intermediaries' date is today, and the user is told.
    f.show();
    f.ComboFuncao()->setValue(funcaoIntermediario());
    EXPECT_EQ(f.EditData()->data(), QDate::currentDate());
    EXPECT_EQ(THintUtils::TextoDoBalao(), u"Data alterada para a data atual."_s);
    THintUtils::CloseHint();

    // A day after today: never the closing day of the setting, so the second question comes.
    const QDate data = QDate::currentDate().addDays(1);
    ASSERT_NE(data.day(), GetParamManager().ValorOuPadrao(u"DiaFechamentoMeta"_s).toInt());
    f.ComboFuncao()->setValue(funcaoVendedor());
    f.EditData()->setData(data);
    f.ActionPesquisarExecute();
    TQueryDataSet& resumo = *f.Dm()->cdsResumo;
    // Three at least, because one person is closed below and two others must remain.
    ASSERT_GE(resumo.RecordCount(), 3);
    EXPECT_EQ(f.DataFechamentoPesquisada(), data);
    // isVisibleTo asks whether the label would show along with the form, so the answer depends on
    // the label's own state and not on the window's.
    EXPECT_TRUE(f.LabelAviso()->isVisibleTo(&f));
    EXPECT_TRUE(f.LabelAviso()->text().contains(u"Atenção: Existem %1 vendas abertas no período!"_s.arg(
        f.Dm()->cdsContarVendasEmAberto->FieldByName(u"COUNT"_s).AsInteger())));
    EXPECT_FALSE(f.LabelObs()->isVisibleTo(&f));
    EXPECT_FALSE(f.GridView->GetColumnByFieldName(u"SALDO"_s)->Visible()) << "the intermediaries' column";
    // The mark is the column the user fills in; the person's name stays read-only.
    EXPECT_TRUE(f.GridView->GetColumnByFieldName(u"GERAR"_s)->Editing());
    EXPECT_FALSE(f.GridView->GetColumnByFieldName(u"PESSOA"_s)->Editing());

    QStringList perguntas;
    bool responder = false;
    // The question is added before the answer is worked out, so size() is 1 for the first one. On
    // the first closing it answers yes, then no at size 2; once responder is true it answers yes
    // to whatever comes.
    f.OnPerguntar = [&](const QString& p) {
        perguntas << p;
        return responder || perguntas.size() == 1;
    };
    ASSERT_TRUE(resumo.Locate(u"PESSOA"_s, u"Patrícia Nunes"_s));
    // Read while her row is still in the summary: the search that follows the closing drops it,
    // and the count by person needs the ID.
    const QByteArray patricia = resumo.FieldByName(u"PESSOA_ID"_s).AsString().trimmed().toUtf8();
    resumo.Edit();
    resumo.FieldByName(u"GERAR"_s).setAsBoolean(true);
    // Posted so that the mark is in the record, and not in a pending edit, when the closing goes
    // through the rows.
    resumo.Post();
    // "No" to the day's question records nothing.
    f.FecharComissoes();
    EXPECT_EQ(perguntas, (QStringList{u"Tem certeza que deseja fechar as comissões?"_s,
                                      u"O dia selecionado não é o dia configurado para fechamento das metas. Continuar?"_s}));
    // Left open at the end so that a further condition can be appended. It counts the rows this
    // test added, whatever the table held before.
    const QByteArray novas = "SELECT count(*) FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ")";
    EXPECT_EQ(valorDemo(novas), u"0"_s);
    responder = true;
    f.FecharComissoes();
    EXPECT_EQ(valorDemo(novas + " AND pessoa_id = '" + patricia + "'"), u"1"_s);
    // One row for her and one in all: nobody left unmarked was closed.
    EXPECT_EQ(valorDemo(novas), u"1"_s);
    // Searched again: she has nothing left open.
    EXPECT_FALSE(resumo.Locate(u"PESSOA"_s, u"Patrícia Nunes"_s));
    EXPECT_GE(resumo.RecordCount(), 2);

    // Set after a search made with full rights, so the refusal shows that the closing checks the
    // restriction itself and does not rely on the search.
    f.Dm()->FSomenteVerPropriasComissoes = true;
    EXPECT_EQ(erro([&] { f.FecharComissoes(); }), u"Você não tem permissão para fechar comissões."_s);
}

// Keeps the events in memory as "name|amount" for the test to compare; the other two arguments are
// ignored. The using line is needed because overriding one TrackEvent would hide the base's other
// overloads from callers of this class.
class TEventosFechamento : public TAnalytics
{
public:
    using TAnalytics::TrackEvent;
    void TrackEvent(const QString& event, const QString&, int amount, const QVariant&) override
    {
        eventos << u"%1|%2"_s.arg(event).arg(amount);
    }
    QStringList eventos;
};

// The payments module as the menu opens it: its list over its own data module.
class TModuloPagarTeste : public TVisualModule
{
public:
    TModuloPagarTeste()
    {
        // The payments module's real ID, since it is by this that FindModule finds it.
        SetID(QString::fromLatin1(TDmPagarComissoes::ModuleIDPagarComissoes));
        SetRequirePermission(false);
        SetInMenu(false);
        SetMenuCaption(u"Pagar Comissões"_s);
        // Builds the list and then gives it a data module of its own, which has to be in place
        // before the form is searched or its Dm() is read.
        SetFormClass([](QWidget* dono) -> QWidget* {
            auto* f = new TFormPagarComissoes(dono);
            f->SetStoreGrid(false);
            f->SetDataModule(TCustomDM::Criar<TDmPagarComissoes>(f));
            return f;
        });
    }
};

// The registered payments module, or the test's own if there is none. The plain pointer is taken
// before the move, because m is empty afterwards; the manager then owns the module, which stays
// registered, so a later call finds it again.
TVisualModule* moduloPagar()
{
    if (auto* m = dynamic_cast<TVisualModule*>(ModuleManager().FindModule(QString::fromLatin1(TDmPagarComissoes::ModuleIDPagarComissoes))))
        return m;
    auto m = TModule::Criar<TModuloPagarTeste>();
    TVisualModule* pagar = m.get();
    ModuleManager().RegisterModule(std::move(m));
    return pagar;
}

// After a closing the events are recorded and the payments tab already open lists every person's
// rows again, the newly closed ones among them, whatever person it was filtered on.
TEST_F(FecharComissoesTela, AClosingRecordsItsEventsAndListsEveryoneInTheOpenPaymentsTab)
{
    const QString antes = valorDemo("SELECT coalesce(string_agg(quote_literal(vendas_comissao_id), ','), '''''') FROM vendas_comissao");
    const auto limpar = qScopeGuard([&antes] {
        valorDemo("DELETE FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ") RETURNING 1");
    });
    TParamManager& params = GetParamManager();
    RegistrarParametrosJanelaPrincipal();
    // The window works over this local manager, while the payments module is registered in the
    // shared one and handed to AbrirModule directly. Manager and factory are declared before the
    // window because it is built from them, and so they outlive it.
    TModuleManager modulos;
    TExpressBarsFactory fabrica(modulos, params);
    const auto janela = TFormMain::Criar<TFormMain>(fabrica, modulos, params);
    QTabWidget* abas = janela->PageControl();

    // The payments tab, open on one person who has nothing to be paid.
    const QString ninguem = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES ('Sem comissões da tela', 'F') RETURNING pessoa_id");
    const auto semPessoa = qScopeGuard([&ninguem] { valorDemo("DELETE FROM pessoa WHERE pessoa_id = '" + ninguem.toUtf8() + "' RETURNING 1"); });
    janela->AbrirModule(moduloPagar());
    // Looked for inside the tab's page and kept, so that the end of the test can tell the same
    // form from a new one.
    auto* pagar = abas->currentWidget()->findChild<TFormPagarComissoes*>();
    ASSERT_NE(pagar, nullptr);
    pagar->ComboPessoa()->setValue(ninguem);
    pagar->ActionPesquisarExecute();
    TQueryDataSet& aPagar = *pagar->Dm()->cdsComissoesGeradas;
    EXPECT_EQ(aPagar.RecordCount(), 0);

    TFormFecharComissoes f;
    f.SetStoreGrid(false);
    TEventosFechamento analytics;
    f.SetAnalytics(&analytics);
    QList<QDateTime> eventosEmpresa;
    f.RegistrarEventoEmpresa = [&](const QDateTime& d) { eventosEmpresa << d; };
    // Yes to both questions: whether the one about the closing day comes depends on the day the
    // test runs.
    f.OnPerguntar = [](const QString&) { return true; };
    f.PreencherFiltroPadrao();
    f.ComboFuncao()->setValue(funcaoVendedor());
    f.EditData()->setData(QDate::currentDate());
    f.ActionPesquisarExecute();
    TQueryDataSet& resumo = *f.Dm()->cdsResumo;
    for (const QString& p : {u"Patrícia Nunes"_s, u"Otávio Rezende"_s}) {
        ASSERT_TRUE(resumo.Locate(u"PESSOA"_s, p));
        resumo.Edit();
        resumo.FieldByName(u"GERAR"_s).setAsBoolean(true);
        resumo.Post();
    }
    // Taken before the closing, as the lower limit for the moment the company event carries; the
    // comparison allows one second of slack.
    const QDateTime inicio = QDateTime::currentDateTime();
    // Brings another tab to the front, so finding the payments tab current afterwards shows that
    // the closing switched to it.
    auto* outra = new QWidget;
    outra->setWindowTitle(u"Outra"_s);
    janela->ShowForm(outra);
    f.FecharComissoes();

    // The amount is the two people marked, not the three rows the closing records for them.
    EXPECT_EQ(analytics.eventos, QStringList{u"Comissão Fechada|2"_s});
    ASSERT_EQ(eventosEmpresa.size(), 1);
    EXPECT_GE(eventosEmpresa.first(), inicio.addSecs(-1));
    // The same tab, current, on "[ Todas ]" and holding the closed rows.
    EXPECT_EQ(abas->currentWidget()->findChild<TFormPagarComissoes*>(), pagar);
    // Payments and "Outra": the closing reused the open tab and did not add another.
    EXPECT_EQ(abas->count(), 2);
    EXPECT_TRUE(pagar->ComboPessoa()->Value().isNull());
    // The IDs added since the snapshot, each of which must be found in the payments list.
    const QStringList novas = [&] {
        QStringList ids;
        for (const QStringList& l : linhasDemo("SELECT vendas_comissao_id FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" +
                                               antes.toUtf8() + ")"))
            ids << l.first();
        return ids;
    }();
    EXPECT_EQ(novas.size(), 3);
    for (const QString& id : novas)
        EXPECT_TRUE(aPagar.Locate(u"VENDAS_COMISSAO_ID"_s, id)) << id.toStdString();
    EXPECT_TRUE(aPagar.Locate(u"PESSOA"_s, u"Patrícia Nunes"_s));
}

// With "Ver próprias comissões" alone a salesperson sees only his own open lines, with the note
// and without the open-sales warning, and cannot close them.
TEST_F(FecharComissoesTela, OwnCommissionsOnlyShowTheUsersLinesAndCannotBeClosed)
{
    // The user is a setting of the whole program, so the guard puts it back even when an ASSERT
    // ends the test early.
    const QVariant usuarioAntes = GetParamManager().UserID();
    const auto restaurar = qScopeGuard([&usuarioAntes] { GetParamManager().SetUserID(usuarioAntes); });
    GetParamManager().SetUserID(rvdemo::Id("vendas-demo-vendedor-0"));
    TFormFecharComissoes f;
    f.SetStoreGrid(false);
    // Grants a single right, written as the permission's ID, a bar and the company. The one for
    // closing commissions is not among them.
    f.Dm()->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{u"{063D7639-DC83-4939-9FB1-81E8D5A054B7}|"_s + GetParamManager().CompanyID().toString()}));
    f.show();
    f.PreencherFiltroPadrao();
    f.ComboFuncao()->setValue(funcaoVendedor());
    f.EditData()->setData(QDate::currentDate());
    f.ActionPesquisarExecute();
    TQueryDataSet& resumo = *f.Dm()->cdsResumo;
    // Without at least one row the loop below would check nothing and still pass.
    ASSERT_GE(resumo.RecordCount(), 1);
    for (resumo.First(); !resumo.Eof(); resumo.Next())
        EXPECT_EQ(resumo.FieldByName(u"PESSOA"_s).AsString(), u"Marcos Vieira"_s);
    EXPECT_TRUE(f.LabelObs()->isVisibleTo(&f));
    EXPECT_EQ(f.LabelObs()->text(), u"Obs: Mostrando somente suas comissões em aberto."_s);
    EXPECT_FALSE(f.LabelAviso()->isVisibleTo(&f));
    // The loop left the cursor past the last row. A row is marked so that the refusal cannot be
    // put down to an empty selection.
    resumo.First();
    resumo.Edit();
    resumo.FieldByName(u"GERAR"_s).setAsBoolean(true);
    resumo.Post();
    EXPECT_EQ(erro([&] { f.FecharComissoes(); }), u"Você não tem permissão para fechar comissões."_s);
}

// "Definir Plano e Metas" needs the roles' edit right; a person of the role gets his own
// membership in the editor, one outside it a new one that the save records before the summary is
// searched again.
TEST_F(FecharComissoesTela, PlanAndGoalsOpenThePersonsMembershipOrANewOne)
{
    const QString nova = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES ('Nova na função', 'F') RETURNING pessoa_id");
    // The tail shared by the delete in the guard and the select at the end, both for this person's
    // memberships.
    const QByteArray membros = "FROM funcao_pessoa_pessoa WHERE pessoa_id = '" + nova.toUtf8() + "'";
    const auto limpar = qScopeGuard([&] {
        // The membership goes first because it refers to the person.
        valorDemo("DELETE " + membros + " RETURNING 1");
        valorDemo("DELETE FROM pessoa WHERE pessoa_id = '" + nova.toUtf8() + "' RETURNING 1");
    });
    TFormFecharComissoes f;
    f.SetStoreGrid(false);
    f.PreencherFiltroPadrao();
    f.ComboFuncao()->setValue(funcaoVendedor());
    f.EditData()->setData(QDate::currentDate());
    f.ActionPesquisarExecute();
    TQueryDataSet& resumo = *f.Dm()->cdsResumo;
    ASSERT_TRUE(resumo.Locate(u"PESSOA"_s, u"Otávio Rezende"_s));

    const QString editarFuncoes = u"bab33574-c8fc-468f-8c50-ed9165125d75|"_s + GetParamManager().CompanyID().toString();
    // Closing the salespeople's commissions, for the search after the save.
    auto direitos = std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{u"{2462B9A6-51D1-46BA-822E-F4A3ECCDFADA}|"_s + GetParamManager().CompanyID().toString()});
    const std::shared_ptr<IAutorizacao> antes = f.Dm()->Autorizacao();
    f.Dm()->setAutorizacao(direitos);
    // The role is searched and a person is current, so the missing right is the reason for the
    // refusal; the message names the same "permission|company" key that is granted next.
    EXPECT_TRUE(erro([&] { f.DefinirPlanoMetas(); }).startsWith(u"Sem permissão: "_s + editarFuncoes));
    // The data module holds this same object through the shared pointer, so the new right counts
    // at once, without setting the authorisation again.
    direitos->direitos.insert(editarFuncoes);

    // His own membership, in edit; cancelled, nothing is written.
    bool propria = false;
    // Installed before the call, since the editor opens inside DefinirPlanoMetas. The flag stays
    // false if no editor opens, which fails the check after it.
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& pm = static_cast<TFormFuncaoPessoaPessoaMan&>(e);
        propria = !e.EmInclusao() && pm.LabelPessoa()->text() == u"Otávio Rezende"_s;
        e.ActionCancelarExecute();
    });
    f.DefinirPlanoMetas();
    EXPECT_TRUE(propria);

    // Someone outside the role: a new membership under his name, recorded by the save.
    resumo.Edit();
    // The summary lists people of the role, so Otávio's row is rewritten locally to name someone
    // outside it; DefinirPlanoMetas takes the person from the current row.
    resumo.FieldByName(u"PESSOA_ID"_s).setAsString(nova);
    resumo.FieldByName(u"PESSOA"_s).setAsString(u"Nova na função"_s);
    resumo.Post();
    const QString senior = rvdemo::Id("plano-comissao-demo-senior");
    bool inclusao = false;
    QString nome;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& pm = static_cast<TFormFuncaoPessoaPessoaMan&>(e);
        inclusao = e.EmInclusao();
        nome = pm.LabelPessoa()->text();
        // The plans are read again before the demo one is looked up; RowOf gives a negative number
        // when it is not in the list.
        pm.ComboPlano()->Recarregar();
        ASSERT_GE(pm.ComboPlano()->RowOf(senior), 0);
        pm.ComboPlano()->setCurrentIndex(pm.ComboPlano()->RowOf(senior));
        // Choosing by code does not send activated, which Qt reserves for the user's own choice,
        // so it is emitted here for the editor to react as it would to a click.
        emit pm.ComboPlano()->activated(pm.ComboPlano()->RowOf(senior));
        // The start date is the user's to give.
        TErrosTelaColetados coletados;
        // Refused for lack of a start date, and the editor stays open; the second OK, with the
        // date filled in, records the membership and closes it.
        pm.ActionOkExecute();
        EXPECT_EQ(coletados.erros, QStringList{u"Informa a data inicio."_s});
        pm.EditDataInicio()->setData(QDate::currentDate());
        pm.ActionOkExecute();
        EXPECT_FALSE(pm.isVisible()) << coletados.erros.join(u';').toStdString();
    });
    f.DefinirPlanoMetas();
    EXPECT_TRUE(inclusao);
    EXPECT_EQ(nome, u"Nova na função"_s);
    // Role and plan are read in one query, joined by a space, so that both are checked on the same
    // membership.
    EXPECT_EQ(valorDemo("SELECT funcao_pessoa_id || ' ' || plano_comissao_id " + membros),
              funcaoVendedor() + u' ' + senior);
    // Searched again: the row edited here is the server's again.
    EXPECT_TRUE(resumo.Locate(u"PESSOA"_s, u"Otávio Rezende"_s));
    f.Dm()->setAutorizacao(antes);
}

// The plans register and the goals screen bring the two commission settings pages, each shown
// only under its own permission.
TEST_F(FecharComissoesTela, ThePlansAndGoalsModulesAddTheCommissionSettingsPages)
{
    // The permission manager is shared, so the catalogue's permissions are registered only if an
    // earlier test has not done it already.
    if (!ModulePermissionManager().GetModulePermissionID(u"{744D42CE-A3DE-405F-B985-D041FBC7DDAD}"_s))
        TCatalogoModulos::RegistrarPermissoes(ModulePermissionManager(), {});
    const std::vector<TEntradaCatalogo> entradas = TCatalogoModulos::Entradas({});
    // For each module class, the settings page it must bring: its ID, its tab caption and a test
    // of the frame's class. The lambdas capture nothing, which is what lets them be stored as
    // plain function pointers.
    const struct
    {
        const char* modulo;
        const char* pagina;
        const char* legenda;
        bool (*daClasse)(QObject*);
    } casos[] = {
        {"TPlanoComissaoModule", "{B3E13B2A-C679-4BCF-BA07-ABF1D047B0DA}", "Comissão",
         [](QObject* o) { return qobject_cast<TFrameConfigComissao*>(o) != nullptr; }},
        {"TMetasModule", "{943E5401-2830-4460-A325-447206224B7E}", "Metas",
         [](QObject* o) { return qobject_cast<TFrameConfigMetas*>(o) != nullptr; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modulo);
        const auto e = std::find_if(entradas.begin(), entradas.end(),
                                    [&](const TEntradaCatalogo& x) { return x.ClassName == QLatin1String(c.modulo); });
        ASSERT_NE(e, entradas.end());
        std::unique_ptr<TModule> modulo = TCatalogoModulos::CriarModulo(ModuleManager(), *e);
        ASSERT_NE(modulo, nullptr);
        EXPECT_EQ(modulo->MenuCategory(), u"F&uncionários"_s);
        // Checked with ASSERT because front() on an empty list would be undefined.
        ASSERT_EQ(modulo->ConfigFrames().size(), 1u);
        const TConfigItem& pagina = *modulo->ConfigFrames().front();
        // Compared as QUuid values, so the case of the letters and the braces do not matter.
        EXPECT_EQ(QUuid(pagina.ID()), QUuid(QString::fromLatin1(c.pagina)));
        EXPECT_EQ(pagina.TabCaption(), QString::fromUtf8(c.legenda));
        EXPECT_TRUE(pagina.RequirePermission());
        // Created without a parent, so the unique_ptr is its sole owner and frees it at the end of
        // the turn.
        std::unique_ptr<TFrameBaseConfig> frame(pagina.ConfigFrameClass()(nullptr));
        EXPECT_TRUE(c.daClasse(frame.get()));
    }
}

} // namespace
