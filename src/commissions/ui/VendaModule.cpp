/*
 * Provides the two variants of the sales list and decides at registration which one the sales
 * entry opens. Each variant pairs a form with a data module class in a small module class, and
 * both modules are registered under the same name, so callers need not know which was chosen. The
 * plain list adds column hints, while the consolidator's list adds a spreadsheet import that runs
 * inside a progress dialog and loads its result into the list. VendaModule::Registrar must have
 * the setting registered before it reads it to pick the module.
 */
#include "commissions/ui/VendaModule.h"

#include "commissions/PriceSurferImportacao.h"
#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/FormBaseCore.h"
#include "forms/ui/Grid.h"
#include "forms/ui/cxGridUtils.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "sales/VendaCamposReceitaDesconto.h"
#include "sales/VendaConsolidadorDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ProgressoDX.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFormVendaCon::TFormVendaCon(QWidget* parent) : TFormBaseVendaCon(parent) { setObjectName(u"FormVendaCon"_s); }

void TFormVendaCon::DoAfterShow()
{
    TFormBaseVendaCon::DoAfterShow();
    DefinirTempoDica(GridView, 0);
    // Venda() is dereferenced without a check, so the data module must exist by the time the form
    // is shown.
    TDmBaseVendaClient& venda = *Venda();
    // Pairs a field with its hint. The texts come from the classes that own the formulas, so a
    // changed formula needs no edit here.
    const std::pair<const char*, QString> dicas[] = {
        {"RECEITAS", TVendaCamposReceitaDesconto::HintReceitas()},
        {"FATURAMENTO", TDmVendasPorProduto::HintFaturamento()},
        {"VALOR_FINAL", TDmVendasPorProduto::HintValorTotal()},
        {"TOTAL_TAXAS", TDmVendasPorProduto::HintTotalTaxas()},
    };
    for (const auto& [campo, dica] : dicas)
        DefinirDicaColuna(GridView, venda.cdsVendas->FindField(QString::fromLatin1(campo)), dica);
}

// Static, so a replacement applies to every instance of the form. It must return an empty string
// for a cancelled choice, which ImportarPriceSurfer takes as the signal to stop; an unset function
// is treated the same way.
std::function<QString(QWidget*)> TFormVendaConsolidadorCon::EscolherArquivo = [](QWidget* Parent) {
    return QFileDialog::getOpenFileName(Parent, QString(), QString(), u"Planilhas (*.xls)"_s);
};

TFormVendaConsolidadorCon::TFormVendaConsolidadorCon(QWidget* parent) : TFormBaseVendaCon(parent)
{
    setObjectName(u"FormVendaConsolidadorCon"_s);
    ActionImportarPriceSurfer = new QAction(u"PriceSurfer"_s, this);
    ActionImportarPriceSurfer->setObjectName(u"ActionImportarPriceSurfer"_s);
    auto* menu = new QMenu(this);
    menu->setObjectName(u"MenuImportar"_s);
    menu->addAction(ActionImportarPriceSurfer);
    ButtonImportar = new QToolButton(dxBarManagerBar1);
    ButtonImportar->setObjectName(u"ButtonImportar"_s);
    ButtonImportar->setText(u"Importar"_s);
    ButtonImportar->setIcon(QIcon::fromTheme(u"document-import"_s));
    ButtonImportar->setMenu(menu);
    // InstantPopup opens the menu on a plain click, as the button has no action of its own.
    ButtonImportar->setPopupMode(QToolButton::InstantPopup);
    ButtonImportar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManagerBar1->addWidget(ButtonImportar);
    connect(ActionImportarPriceSurfer, &QAction::triggered, this, [this] { Executar([this] { ImportarPriceSurfer(); }); });
}

// Runs the whole import within the progress dialog: choose the file, wire the importer's progress
// to the dialog, import, then show the result. The usage event is sent by a scope guard on leaving
// the method, so it is also counted when no sale comes in or when the import raises.
void TFormVendaConsolidadorCon::ImportarPriceSurfer()
{
    // Counted also when the user gives up at the file dialog.
    const auto evento = qScopeGuard([this] {
        (FAnalytics ? *FAnalytics : GetAnalytics()).TrackEvent(u"Venda Importada"_s, u"PriceSurfer"_s);
    });
    TFormProgressoDX::Executar([this](TFormProgressoDX& Dialogo) {
        Dialogo.MostrarMensagem(u"Iniciando importação..."_s, false);
        const QString arquivo = EscolherArquivo ? EscolherArquivo(this) : QString();
        if (arquivo.isEmpty())
            return;
        TPriceSurferImportacao importacao;
        importacao.NomeArquivo = arquivo;
        // The handlers keep a reference to Dialogo. That holds because importacao is local to this
        // lambda and is destroyed before the dialog goes.
        importacao.OnProgresso = [&Dialogo](int Posicao) { Dialogo.AtualizarProgresso(Posicao); };
        importacao.OnProgressoMensagem = [&Dialogo](const QString& Texto) { Dialogo.MostrarMensagem(Texto, false); };
        importacao.OnProgressoConfigurar = [&Dialogo](const QString& Texto, int Maximo, int Posicao) {
            Dialogo.ConfigurarProgresso(Texto, Maximo, Posicao);
        };
        importacao.Importar();
        // When nothing was registered, the rows already in the list are left as they are.
        if (importacao.VendasCadastradas().isEmpty())
            return;
        importacao.GetVendasImportadas(*DataSet());
        AposPesquisar();
    });
}

// Stores a class and a factory, not instances: the form is built with the given owner when the
// factory is called.
TVendaModule::TVendaModule()
{
    SetDataModuleClass(&TDmBaseVendaClient::staticMetaObject);
    SetFormClass([](QWidget* owner) -> QWidget* { return TFormBaseCore::Criar<TFormVendaCon>(owner); });
}

TVendaConsolidadorModule::TVendaConsolidadorModule()
{
    SetDataModuleClass(&TDmVendaConsolidadorClient::staticMetaObject);
    SetFormClass([](QWidget* owner) -> QWidget* { return TFormBaseCore::Criar<TFormVendaConsolidadorCon>(owner); });
}

void VendaModule::Registrar(TParamManager& Params)
{
    const QString param = QString::fromLatin1(ParamEdicaoConsolidador);
    // The check lets Registrar run again without registering the setting twice. It starts as
    // false, which selects the plain sales list.
    if (!Params.HasParam(param))
        Params.RegisterParam(param, false, TParamSystemScope::ssGlobal, TParamPersistenceScope::psLocal);
    TAppRegistry& registro = TAppRegistry::Instance();
    for (const QMetaObject* classe : {&TFormVendaCon::staticMetaObject, &TFormVendaConsolidadorCon::staticMetaObject,
                                      &TDmVendaConsolidadorClient::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    // The setting is read here only, so changing it later has no effect on the entry until
    // registration runs again, normally at the next start.
    if (Params.GetParamValue(param).toBool())
        ModuleManager().RegisterModuleClass<TVendaConsolidadorModule>(u"TVendaModule"_s);
    else
        ModuleManager().RegisterModuleClass<TVendaModule>(u"TVendaModule"_s);
}
