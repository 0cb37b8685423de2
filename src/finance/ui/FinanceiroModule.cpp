/*
 * Registers the payables and receivables module, adds its summary to the main window and opens its
 * lists in titled tabs. The four due-list methods and VisualizarLancamentos differ in title and
 * query; they pass both to abrirLista, which shows an open tab or builds the form, runs the query
 * and shows it. EditarMovimentacao goes through the maintenance form instead. The forms obtained
 * from GetFormInstance and CreateManForm are checked by cast before use.
 */
#include "finance/ui/FinanceiroModule.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ResumoFinanceiroConsulta.h"
#include "finance/ui/FormFinanceiroCon.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "finance/ui/FrameConfigFinanceiro.h"
#include "finance/ui/ResumoFinanceiroFrame.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QDateTime>
#include <QLocale>

#include <memory>

using namespace Qt::StringLiterals;

TFinanceiroModule::TFinanceiroModule()
{
    SetID(QString::fromLatin1(ModuleIDFinanceiro));
    SetMenuCategory(u"&Financeiro"_s);
    SetMenuCaption(u"&Contas a Pagar/Receber"_s);
    SetInToolbar(true);
    SetToolbarIndex(4);
    SetImageIndex(3);
    SetTabela(u"FINANCEIRO"_s);
    // Registrar adds the classes named here to the registry, so a class changed here must be
    // changed there too.
    SetDataModuleClass(&TDmFinanceiro::staticMetaObject);
    SetManFormClass(&TFormFinanceiroMan::staticMetaObject);
    SetFormClass(FormClassOf<TFormFinanceiroCon>());
}

void TFinanceiroModule::AfterConstruction()
{
    TEntityModule::AfterConstruction();
    RegisterConfigFrameClass(ConfigFrameClassOf<TFrameConfigFinanceiro>(), QString::fromLatin1(PermissaoConfiguracoes),
                             TPermissionKind::pkRequirePermission);
}

void TFinanceiroModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // Classes already in the registry are skipped, so a repeated call adds none twice.
    for (const QMetaObject* classe : {&TFormFinanceiroCon::staticMetaObject, &TFormFinanceiroMan::staticMetaObject,
                                      &TDmFinanceiro::staticMetaObject, &TFrameConfigFinanceiro::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TFinanceiroModule>(u"TFinanceiroModule"_s);
}

TFinanceiroModule* TFinanceiroModule::Instancia()
{
    return dynamic_cast<TFinanceiroModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuleIDFinanceiro)));
}

void TFinanceiroModule::CreateWidgets()
{
    TEntityModule::CreateWidgets();
    TFormMain* janela = TFormMain::Instancia();
    auto autorizacao = TAppRegistry::Instance().TryGet<IAutorizacao>(QString::fromLatin1(IAutorizacao::IID));
    // Tested before the frame is created, so a user without the permission gets no summary at all.
    if (!janela || !autorizacao || !autorizacao->HasPermission(QString::fromLatin1(PermissaoResumoGeral), QString()))
        return;
    janela->AddWidget(u"Contas a Pagar e Receber"_s, new TResumoFinanceiroFrame(janela));
}

TFormFinanceiroCon* TFinanceiroModule::abrirLista(const QString& Titulo,
                                                  const std::function<void(TFormFinanceiroCon&)>& Preparar,
                                                  bool EmAtraso)
{
    TFormMain* janela = TFormMain::Instancia();
    // The title identifies the tab: if one is open under it, Preparar doesn't run and null is
    // returned. Callers must not read null as a failure.
    if (janela && janela->MostrarAba(Titulo))
        return nullptr;
    // The form is held here until the query has run, so an exception from the cast check or from
    // Preparar frees it. lista points to the same object and stays valid after release().
    std::unique_ptr<QWidget> form(GetFormInstance(nullptr, nullptr));
    auto* lista = qobject_cast<TFormFinanceiroCon*>(form.get());
    if (!lista)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    lista->HideFilterBar();
    // Set before Preparar opens the query, so the flag is in place while the data loads.
    lista->FConsultandoDocumentosEmAtraso = EmAtraso;
    Preparar(*lista);
    form.release();
    // Without a main window the form is returned unshown and the caller owns it.
    if (janela)
        janela->ShowForm(lista, Titulo);
    return lista;
}

TFormFinanceiroCon* TFinanceiroModule::ContasAPagarDoDia()
{
    // The flag is true for the lists due today as well, not just for the overdue ones.
    return abrirLista(TituloContasAPagarDoDia(),
                      [](TFormFinanceiroCon& l) { TResumoFinanceiroConsulta::AbrirContasAPagarDoDia(*l.Financeiro()); },
                      true);
}

TFormFinanceiroCon* TFinanceiroModule::ContasAPagarEmAtraso()
{
    return abrirLista(TituloContasAPagarEmAtraso(),
                      [](TFormFinanceiroCon& l) { TResumoFinanceiroConsulta::AbrirContasAPagarEmAtraso(*l.Financeiro()); },
                      true);
}

TFormFinanceiroCon* TFinanceiroModule::ContasAReceberDoDia()
{
    return abrirLista(TituloContasAReceberDoDia(),
                      [](TFormFinanceiroCon& l) { TResumoFinanceiroConsulta::AbrirContasAReceberDoDia(*l.Financeiro()); },
                      true);
}

TFormFinanceiroCon* TFinanceiroModule::ContasAReceberEmAtraso()
{
    return abrirLista(TituloContasAReceberEmAtraso(), [](TFormFinanceiroCon& l) {
        TResumoFinanceiroConsulta::AbrirContasAReceberEmAtraso(*l.Financeiro());
    }, true);
}

bool TFinanceiroModule::EditarMovimentacao(const QString& FinanceiroID, const QString& MovimentacaoID)
{
    DBHELPERS_ASSERT(!FinanceiroID.isEmpty() && !MovimentacaoID.isEmpty(), u"Lançamento e movimentação são obrigatórios."_s);
    std::unique_ptr<TFormBaseEditDx> editor(CreateManForm(nullptr));
    auto* man = qobject_cast<TFormFinanceiroMan*>(editor.get());
    // The cast is null both when no form was made and when it is of another class.
    if (!man)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    return man->Editar(FinanceiroID, MovimentacaoID);
}

TFormFinanceiroCon* TFinanceiroModule::VisualizarLancamentos(TDmFinanceiro& Financeiro)
{
    // Only the ids are taken from the caller's module; the list runs its own query on its own
    // dataset.
    return VisualizarLancamentos(TDataSetHelper::ValoresCampo(*Financeiro.cdsFinanceiro, *Financeiro.FINANCEIRO_ID));
}

TFormFinanceiroCon* TFinanceiroModule::VisualizarLancamentos(const QStringList& IDs)
{
    // This text is also what abrirLista looks for among the open tabs, hence the date and time in
    // it.
    const QString titulo = u"Faturas geradas em %1"_s.arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    // IDs can be captured by reference because abrirLista runs the lambda before it returns.
    return abrirLista(titulo, [&IDs](TFormFinanceiroCon& l) {
        TDmFinanceiro& f = *l.Financeiro();
        TQueryDataSet& ds = *f.cdsFinanceiro;
        // Closed and cleared first, since conditions left on the dataset would narrow the ids
        // further.
        ds.Close();
        ds.ClearConditions();
        // With no ids there would be no condition, and Open would load entries without that limit;
        // OpenEmpty gives an empty list instead.
        if (IDs.isEmpty()) {
            ds.OpenEmpty();
            return;
        }
        ds.AddCondition(f.FINANCEIRO_ID, IDs);
        ds.Open();
    }, false);
}
