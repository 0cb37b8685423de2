/*
 * Lists persons by birthday within a period and by tag, and offers the rows for e-mail, report or
 * labels. The constructor builds filters and actions and then attaches the dataset; the overridden
 * steps set the default period, check it and pass it to the query, each after its base version.
 * E-mail and labels hand the same grid and dataset to other components by field name, so the names
 * written here have to match the query's fields.
 */
#include "registers/ui/FormAniversariantes.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "registers/MarketingDataClient.h"
#include "registers/ui/ConfiguradorComboMarcador.h"
#include "registers/ui/EnviadorDeEmail.h"
#include "registers/ui/EtiquetasIntf.h"
#include "registers/ui/PessoaModuleClient.h"
#include "shell/ModuleManager.h"
#include "shell/VisualModule.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFormAniversariantes::TFormAniversariantes(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setWindowTitle(u"Aniversariantes"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboMarcador = new TCheckComboBox;
    ComboMarcador->setObjectName(u"ComboMarcador"_s);
    ComboMarcador->setMinimumWidth(170);
    auto* linhaFiltros = new QWidget(dxLayoutGroupFiltros);
    linhaFiltros->setObjectName(u"GrupoFiltrosAniversariantes"_s);
    auto* linha = new QHBoxLayout(linhaFiltros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(12);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemMarcador", u"Marcador:"_s, ComboMarcador));
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);
    FMarcador = TCheckComboHelper::Criar<TConfiguradorComboMarcador>(ComboMarcador,
                                                                      TDisponibilidadeItemSemMarcador::sgIndisponivel);

    ActionEnviarEmail = new QAction(u"Enviar e-mail"_s, this);
    ActionEnviarEmail->setObjectName(u"ActionEnviarEmail"_s);
    dxBarManagerBar1->addAction(ActionEnviarEmail);
    ActionRelatorio = new QAction(u"Relatório"_s, this);
    ActionRelatorio->setObjectName(u"ActionRelatorio"_s);
    ActionEtiquetas = new QAction(u"Etiquetas"_s, this);
    ActionEtiquetas->setObjectName(u"ActionEtiquetas"_s);
    MenuImprimir = new QMenu(u"Imprimir"_s, this);
    MenuImprimir->setObjectName(u"MenuImprimir"_s);
    MenuImprimir->addAction(ActionRelatorio);
    MenuImprimir->addAction(ActionEtiquetas);
    // With MenuButtonPopup the button keeps its own click, and only its arrow opens the menu.
    dxBarButton4->setMenu(MenuImprimir);
    dxBarButton4->setPopupMode(QToolButton::MenuButtonPopup);
    connect(ActionEnviarEmail, &QAction::triggered, this, [this] { Executar([this] { EnviarEmail(); }); });
    // The report entry just triggers ActionImprimir, so both share one print path. A disabled
    // action ignores trigger, which is why ActionListUpdate enables the two together.
    connect(ActionRelatorio, &QAction::triggered, ActionImprimir, &QAction::trigger);
    connect(ActionEtiquetas, &QAction::triggered, this, [this] { Executar([this] { ImprimirEtiquetas(); }); });

    FDataModule = TCustomDM::Criar<TDmAniversariantes>(this);
    SetDataSet(FDataModule->cdsAniversariantes);
    // PESSOA_ID identifies a row in the grid; AbrirRegistro reads the same field to open the
    // person.
    GridView->DataController()->SetKeyFieldNames(u"PESSOA_ID"_s);
    GridView->OptionsSelection.MultiSelect = true;
}

TFormAniversariantes::~TFormAniversariantes() = default;

void TFormAniversariantes::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    // Both ends are today, so the default search covers a single day.
    Periodo->SetDataInicio(QDate::currentDate());
    Periodo->SetDataFim(QDate::currentDate());
}

void TFormAniversariantes::ValidarFiltros()
{
    TFormBaseConsultaGrid::ValidarFiltros();
    Periodo->Validar(false);
    // daysTo gives the distance between the dates, not the number of days counting both ends: 1
    // January to 1 February gives 31 and passes, 1 January to 2 February gives 32 and is refused.
    // The exception carries the end date editor as the control it refers to.
    if (Periodo->DataInicio().daysTo(Periodo->DataFim()) > MaximoDias)
        throw EValidationError(u"Período não pode ser superior a %1 dias."_s.arg(MaximoDias), static_cast<QObject*>(Periodo->EditFim));
}

void TFormAniversariantes::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TQueryDataSet* ds = FDataModule->cdsAniversariantes;
    // The dates go in as parameter values, so the query text must keep DATA_INICIO and DATA_FIM.
    // The tag condition below names P.PESSOA_ID, so the query must also keep the alias P.
    ds->Params().ParamByName(u"DATA_INICIO"_s).Value = Periodo->DataInicio();
    ds->Params().ParamByName(u"DATA_FIM"_s).Value = Periodo->DataFim();
    FMarcador->AdicionarCondicoes(u"P.PESSOA_ID"_s, ds);
}

void TFormAniversariantes::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // The pointer is tested before Active and IsEmpty, so a form without a dataset simply gets the
    // three actions disabled.
    const bool comDados = DataSet() && DataSet()->Active() && !DataSet()->IsEmpty();
    ActionEtiquetas->setEnabled(comDados);
    ActionImprimir->setEnabled(comDados);
    ActionRelatorio->setEnabled(comDados);
}

void TFormAniversariantes::TituloPadraoRelatorio(QString& Titulo) { Titulo = u"Aniversariantes"_s; }

void TFormAniversariantes::EnviarEmail()
{
    // The object lives only for this call, and its destruction removes it from the form's
    // children. Everything it needs has to be set before Enviar, the last call.
    TEnviadorDeEmail enviador(this);
    enviador.GridView = GridView;
    enviador.DataSet = DataSet();
    enviador.CampoNome = u"NOME"_s;
    enviador.CampoEmail = u"EMAIL"_s;
    enviador.CampoPessoaID = u"PESSOA_ID"_s;
    // The cast gives null when the screen has no module or one that is not a TVisualModule.
    enviador.Module = dynamic_cast<TVisualModule*>(Module());
    enviador.Enviar();
}

void TFormAniversariantes::ImprimirEtiquetas()
{
    // The label report is an optional service looked up at each call; when none is registered the
    // user gets a message instead of a print.
    const auto impressao = TAppRegistry::Instance().TryGet<IImpressaoEtiquetas>();
    if (!impressao)
        throw EValidationError(u"A impressão de etiquetas não está disponível nesta versão."_s);
    // These are field names, not values: the report receives them together with the dataset and
    // the grid.
    TCamposEtiqueta campos;
    campos.Nome = u"NOME"_s;
    campos.Endereco = u"ENDERECO"_s;
    campos.Numero = u"NUMERO"_s;
    campos.Complemento = u"COMPLEMENTO"_s;
    campos.Bairro = u"BAIRRO"_s;
    campos.CEP = u"CEP"_s;
    campos.Cidade = u"CIDADE_NOME"_s;
    campos.UF = u"CIDADE_UF"_s;
    impressao->Imprimir(u"Aniversariantes"_s, *FDataModule->cdsAniversariantes, campos, GridView);
}

void TFormAniversariantes::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    // The value comes from the current row of the data module's dataset. An empty id means there
    // is no person to open, as on an empty list.
    const QString pessoa = FDataModule->PESSOA_ID->AsString().trimmed();
    if (pessoa.isEmpty())
        return;
    // GetModule can give null; the double click then ends here without opening anything.
    if (TPessoaModule* modulo = ModuleManager().GetModule<TPessoaModule>())
        modulo->Editar(pessoa);
}
