/*
 * Builds four marketing search screens: two e-mail the chosen rows and two print them as labels.
 * Each constructor makes its filter widgets, lays them out in rows with the helpers at the top and
 * binds the lookup and tag lists. On a search, AdicionarCondicoes turns the filters into
 * conditions and parameters on DataSet(), while the e-mail and label actions read DataSetCopia().
 * The two client screens share one set of purchase filters, which also restricts the search to the
 * companies listed for the module. The label screens share a base that creates, binds and runs the
 * report.
 */
#include "commissions/ui/FormsMarketing.h"

#include "commissions/EtiquetaDataClient.h"
#include "commissions/EtiquetaReport.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/FormatoNumero.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmProduto.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/MarketingDataClient.h"
#include "registers/ui/ConfiguradorComboMarcador.h"
#include "registers/ui/EnviadorDeEmail.h"
#include "sales/ui/ConfiguradorComboBoxPacote.h"
#include "sales/ui/DmNavioRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "shell/VisualModule.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

TDisplayEmptyLookupComboBox* comboVazio(const char* nome, int largura)
{
    auto* combo = new TDisplayEmptyLookupComboBox;
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setMinimumWidth(largura);
    combo->setDisplayEmptyValue(TFormBaseConsultaGrid::TextoTodos());
    return combo;
}

QComboBox* comboTexto(const char* nome, const QStringList& itens)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(nome));
    combo->addItems(itens);
    combo->setMinimumWidth(150);
    return combo;
}

TCheckComboBox* comboMarcador()
{
    auto* combo = new TCheckComboBox;
    combo->setObjectName(u"ComboMarcador"_s);
    combo->setMinimumWidth(170);
    return combo;
}

// The returned configurator is what later adds the tag condition to the search, so each form keeps
// it in FMarcador.
TConfiguradorComboMarcador* configurarMarcador(TCheckComboBox* Combo)
{
    return TCheckComboHelper::Criar<TConfiguradorComboMarcador>(Combo, TDisponibilidadeItemSemMarcador::sgIndisponivel);
}

// The "Enviar" button of the e-mail lists, at the end of the tool bar.
QAction* acaoEnviar(QWidget* Form, QToolBar* Barra)
{
    // QToolBar::addAction does not take ownership, so the form is made the parent that deletes the
    // action.
    auto* acao = new QAction(u"Enviar"_s, Form);
    acao->setObjectName(u"ActionEnviar"_s);
    Barra->addAction(acao);
    return acao;
}

void listaCidades(TDisplayEmptyLookupComboBox* Combo)
{
    TDmCidadeClient* cidades = GetLookup().Obter<TDmCidadeClient>();
    // Only an inactive dataset is opened; one that is already active is bound as it stands.
    if (!cidades->cdsCidade->Active())
        cidades->OpenLookups();
    TConfiguradorLookupComboBox::Executar(Combo, cidades->cdsCidade, ocComboListaFixa);
}

// Null and blank values both come out as an empty string, which callers take as "nothing chosen".
// A value of " 12 " gives "12".
QString chave(const TLookupComboBox* Combo)
{
    const QVariant v = Combo->Value();
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Hands out the filter rows of one group. The pointer has no initial value, so grupoFiltros() must
// set it before the first call to nova().
struct TLinhas
{
    QVBoxLayout* linhas;
    QHBoxLayout* nova()
    {
        auto* l = new QHBoxLayout;
        l->setSpacing(12);
        // addLayout makes the new row a child of the column layout, which then owns it. The caller
        // only fills it.
        linhas->addLayout(l);
        return l;
    }
};

// The purchase filters in two rows of the group.
void montarFiltrosCompra(TFiltrosCompra& f, QHBoxLayout* linha1, QHBoxLayout* linha2)
{
    f.Periodo = new TPeriodoFrame;
    f.Periodo->setObjectName(u"Periodo"_s);
    const auto valor = [](const char* nome) {
        auto* e = new TCurrencyEdit;
        e->setObjectName(QString::fromLatin1(nome));
        e->setFormato(TFormatoNumero::Moeda());
        e->setMaximumWidth(110);
        return e;
    };
    f.EditValorInicial = valor("EditValorInicial");
    f.EditValorFinal = valor("EditValorFinal");
    f.ComboProduto = comboVazio("ComboProduto", 180);
    f.ComboCidade = comboVazio("ComboCidade", 160);
    // The transport, ship and destination items are copied into the combos here, so a later change
    // to the repositories does not reach a form already built.
    TDmVendaRepositorio* venda = GetLookup().Obter<TDmVendaRepositorio>();
    TDmNavioRepositorio* navios = GetLookup().Obter<TDmNavioRepositorio>();
    f.ComboPacote = comboTexto("ComboPacote", {});
    f.ComboTransporte = comboTexto("ComboTransporte", venda->cxEditRepositoryComboBoxItemTransporteTodos->Items());
    f.ComboNavio = comboTexto("ComboNavio", navios->cxEditRepositoryComboBoxItemNavioTodos->Items());
    f.ComboDestinoNavio = comboTexto("ComboDestinoNavio", venda->cxEditRepositoryComboBoxItemDestinoNavioTodos->Items());
    new TConfiguradorComboBoxPacote(f.ComboPacote, ocIncluirItemTodos | ocOrdenar);
    f.ComboPacote->setCurrentText(TFormBaseConsultaGrid::TextoTodos());

    // The two amounts form one labelled filter, so they need a holder widget; its zero margins
    // keep them level with the other fields.
    auto* valores = new QWidget;
    auto* lv = new QHBoxLayout(valores);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(f.EditValorInicial);
    lv->addWidget(new QLabel(u"e"_s));
    lv->addWidget(f.EditValorFinal);
    // The fields are appended after whatever the rows already hold and no stretch is added, so a
    // caller can place its own fields before or after them and must add the stretch last.
    linha1->addWidget(TFormCustomDualGridConsulta::ItemDeFiltro("LayoutItemPeriodo", u"Período:"_s, f.Periodo));
    linha1->addWidget(TFormCustomDualGridConsulta::ItemDeFiltro("LayoutItemValor", u"Valor do produto entre:"_s, valores));
    linha1->addWidget(TFormCustomDualGridConsulta::ItemDeFiltro("LayoutItemProduto", u"Produto:"_s, f.ComboProduto));
    linha1->addWidget(TFormCustomDualGridConsulta::ItemDeFiltro("LayoutItemCidade", u"Cidade:"_s, f.ComboCidade));
    linha2->addWidget(TFormCustomDualGridConsulta::ItemDeFiltro("LayoutItemPacote", u"Pacote:"_s, f.ComboPacote));
    linha2->addWidget(TFormCustomDualGridConsulta::ItemDeFiltro("LayoutItemTransporte", u"Transporte:"_s, f.ComboTransporte));
    linha2->addWidget(TFormCustomDualGridConsulta::ItemDeFiltro("LayoutItemNavio", u"Navio:"_s, f.ComboNavio));
    linha2->addWidget(TFormCustomDualGridConsulta::ItemDeFiltro("LayoutItemDestinoNavio", u"Destino Navio:"_s, f.ComboDestinoNavio));

    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
    if (!produtos->cdsProduto->Active())
        produtos->OpenLookups();
    TConfiguradorLookupComboBox::Executar(f.ComboProduto, produtos->cdsProduto, ocComboListaFixa);
    listaCidades(f.ComboCidade);
}

// Conditions 1 to 7 of a purchase search, in order.
void condicoesCompra(const TFiltrosCompra& f, TQueryDataSet& ds, const QString& ModuleID)
{
    // The period is validated before its dates are read below.
    f.Periodo->Validar(true);
    if (const QString cidade = chave(f.ComboCidade); !cidade.isEmpty())
        ds.AddCondition(u"CIDADE_ID"_s, qcEqual, cidade);
    // Each end of the period is optional: a start without an end adds only the lower limit, and
    // with both empty the sale date does not filter.
    if (!f.Periodo->InicioVazio())
        ds.AddCondition(u"DATA_VENDA"_s, qcMajorOrEqual, f.Periodo->DataInicio());
    if (!f.Periodo->FimVazio())
        ds.AddCondition(u"DATA_VENDA"_s, qcLessOrEqual, f.Periodo->DataFim());
    // An amount left at zero means that end is open. With 100 and 500 the total must be at least
    // 100 and at most 500; with 0 and 500 only the upper limit is added.
    if (f.EditValorInicial->value() > Currency())
        ds.AddCondition(u"TOTAL_PRODUTOS"_s, qcMajorOrEqual, f.EditValorInicial->value().toDouble());
    if (f.EditValorFinal->value() > Currency())
        ds.AddCondition(u"TOTAL_PRODUTOS"_s, qcLessOrEqual, f.EditValorFinal->value().toDouble());
    if (const QString produto = chave(f.ComboProduto); !produto.isEmpty())
        ds.AddCondition(u"PRODUTO_ID"_s, qcEqual, produto);
    // Each combo is paired with the column it filters, and the conditions are added in the order
    // of this table. These compare the displayed text, not a key, so an item's text has to match
    // what the column holds.
    const std::pair<QComboBox*, const char*> textos[] = {{f.ComboTransporte, "TRANSPORTE"},
                                                          {f.ComboPacote, "NOME_PACOTE"},
                                                          {f.ComboNavio, "NOME_NAVIO"},
                                                          {f.ComboDestinoNavio, "DESTINO_NAVIO"}};
    for (const auto& [combo, campo] : textos)
        if (combo->currentText() != TFormBaseConsultaGrid::TextoTodos() && !combo->currentText().isEmpty())
            ds.AddCondition(QString::fromLatin1(campo), qcEqual, combo->currentText());
    // The company condition is added on every search, whatever the filters hold. The list depends
    // on the module, so a caller must pass its own ModuleID; inside the form methods that name is
    // the static member of their class.
    ds.AddCondition(&ds.FieldByName(u"EMPRESA_ID"_s), TEmpresasDisponiveis::Lista(ModuleID));
}

// Resets just the package combo, so callers run the inherited LimparFiltros() first. On a combo
// that is not editable, setCurrentText changes nothing when no item has that text.
void limparCompra(TFiltrosCompra& f)
{
    f.ComboPacote->setCurrentText(TFormBaseConsultaGrid::TextoTodos());
}

// Creates the empty group and points Linhas at its layout, which makes nova() usable. The layout
// belongs to the group; Linhas is a local of the constructor and merely borrows it.
QWidget* grupoFiltros(TFormBaseConsultaGrid* Form, QWidget* Pai, TLinhas& Linhas)
{
    Q_UNUSED(Form)
    auto* grupo = new QWidget(Pai);
    grupo->setObjectName(u"GrupoFiltrosMarketing"_s);
    Linhas.linhas = new QVBoxLayout(grupo);
    Linhas.linhas->setContentsMargins(0, 0, 0, 0);
    Linhas.linhas->setSpacing(4);
    return grupo;
}

// Both e-mail forms send through here, so the rows of each must offer the NOME, EMAIL and
// PESSOA_ID columns named below. The sender is a local object and is gone when this returns.
void enviarEmail(TFormCustomDualGridConsulta& Form)
{
    TEnviadorDeEmail enviador(&Form);
    enviador.DataSet = Form.DataSetCopia();
    enviador.CampoNome = u"NOME"_s;
    enviador.CampoEmail = u"EMAIL"_s;
    enviador.CampoPessoaID = u"PESSOA_ID"_s;
    // The cast yields null when the form's module is not a TVisualModule.
    enviador.Module = dynamic_cast<TVisualModule*>(Form.Module());
    enviador.Enviar();
}

} // namespace

// --- e-mail by person ----------------------------------------------------------------------------

TFormEmailPorPessoa::TFormEmailPorPessoa(QWidget* parent)
    : TFormCustomDualGridConsulta(ClasseDataModuleDe<TDmEmailPorPessoa>(), parent)
{
    setWindowTitle(u"E-mail por Pessoa"_s);
    ComboCidade = comboVazio("ComboCidade", 180);
    ComboMarcador = comboMarcador();
    TLinhas linhas;
    QWidget* grupo = grupoFiltros(this, dxLayoutGroupFiltros, linhas);
    QHBoxLayout* l = linhas.nova();
    l->addWidget(ItemFiltro("LayoutItemCidade", u"Cidade:"_s, ComboCidade));
    l->addWidget(ItemFiltro("LayoutItemMarcador", u"Marcador:"_s, ComboMarcador));
    l->addStretch(1);
    FiltrosEmDuasLinhas(grupo, true);
    listaCidades(ComboCidade);
    FMarcador = configurarMarcador(ComboMarcador);
    ActionEnviar = acaoEnviar(this, dxBarManagerBar1);
    // Passing the form as context ends the connection when the form is destroyed, so the captured
    // pointer is not used after that.
    connect(ActionEnviar, &QAction::triggered, this, [this] { Executar([this] { Enviar(); }); });
}

// The city travels as a query parameter, not as an added condition. It is written even with no
// city chosen, as an empty string, so a value from an earlier search does not remain.
void TFormEmailPorPessoa::AdicionarCondicoes()
{
    TFormCustomDualGridConsulta::AdicionarCondicoes();
    TQueryDataSet* ds = DataSet();
    FMarcador->AdicionarCondicoes(u"P.PESSOA_ID"_s, ds);
    // The server's text names the city twice; both carry it.
    for (int i = 0; i < ds->Params().Count(); ++i)
        if (ds->Params().Items(i).Name == u"CIDADE"_s)
            ds->Params().Items(i).Value = chave(ComboCidade);
}

void TFormEmailPorPessoa::Enviar() { enviarEmail(*this); }

// --- e-mail by client ----------------------------------------------------------------------------

TFormEmailPorCliente::TFormEmailPorCliente(QWidget* parent)
    : TFormCustomDualGridConsulta(ClasseDataModuleDe<TDmEmailPorCliente>(), parent)
{
    setWindowTitle(u"E-mail por Cliente"_s);
    ComboMarcador = comboMarcador();
    TLinhas linhas;
    QWidget* grupo = grupoFiltros(this, dxLayoutGroupFiltros, linhas);
    QHBoxLayout* l1 = linhas.nova();
    QHBoxLayout* l2 = linhas.nova();
    montarFiltrosCompra(Filtros, l1, l2);
    // The tag field joins the second row after the purchase fields, and the stretches come last to
    // keep both rows packed to the left.
    l2->addWidget(ItemFiltro("LayoutItemMarcador", u"Marcador:"_s, ComboMarcador));
    l1->addStretch(1);
    l2->addStretch(1);
    FiltrosEmDuasLinhas(grupo, true);
    FMarcador = configurarMarcador(ComboMarcador);
    ActionEnviar = acaoEnviar(this, dxBarManagerBar1);
    connect(ActionEnviar, &QAction::triggered, this, [this] { Executar([this] { Enviar(); }); });
}

void TFormEmailPorCliente::LimparFiltros()
{
    TFormCustomDualGridConsulta::LimparFiltros();
    limparCompra(Filtros);
}

void TFormEmailPorCliente::AdicionarCondicoes()
{
    TFormCustomDualGridConsulta::AdicionarCondicoes();
    condicoesCompra(Filtros, *DataSet(), ModuleID);
    // The tag condition names the person column with the alias of this form's query, A here and P
    // in the searches by person. A changed alias in the query must be changed here too.
    FMarcador->AdicionarCondicoes(u"A.PESSOA_ID"_s, DataSet());
}

void TFormEmailPorCliente::Enviar() { enviarEmail(*this); }

// --- labels --------------------------------------------------------------------------------------

TFormCustomEtiquetaCon::TFormCustomEtiquetaCon(TClasseDataModule ClasseDataModule, TClasseReport ClasseReport,
                                               QWidget* parent)
    : TFormCustomDualGridConsulta(std::move(ClasseDataModule), parent), FClasseReport(std::move(ClasseReport))
{
    setWindowTitle(u"Etiquetas"_s);
    // The label forms turn this on; the e-mail forms leave the inherited setting alone.
    SetPermitirDuplicados(true);
    ActionImprimirEtiquetas = new QAction(u"Imprimir"_s, this);
    ActionImprimirEtiquetas->setObjectName(u"ActionImprimirEtiquetas"_s);
    // The list's print button prints the labels: a second "Imprimir" beside it printed the grid.
    ActionImprimirEtiquetas->setIcon(ActionImprimir->icon());
    ActionImprimirEtiquetas->setToolTip(u"Imprimir etiquetas"_s);
    // The shortcut is copied before the next line clears it from the grid's print action; the
    // other order would copy an empty one. Were both actions to keep it, Qt would treat the key as
    // ambiguous and trigger neither.
    ActionImprimirEtiquetas->setShortcut(ActionImprimir->shortcut());
    ActionImprimir->setShortcut({});
    // An action's shortcut works only once the action has been added to a widget, here the form
    // itself.
    addAction(ActionImprimirEtiquetas);
    // The existing tool button now shows and triggers the label action, taking over its icon,
    // tooltip and enabled state.
    dxBarButton4->setDefaultAction(ActionImprimirEtiquetas);
    connect(ActionImprimirEtiquetas, &QAction::triggered, this, [this] { Executar([this] { ImprimirEtiquetas(); }); });
}

void TFormCustomEtiquetaCon::ActionListUpdate()
{
    TFormCustomDualGridConsulta::ActionListUpdate();
    // The tests run left to right, so the pointer is checked before it is used. Printing is
    // enabled only with an open copy that holds at least one row.
    ActionImprimirEtiquetas->setEnabled(DataSetCopia() && DataSetCopia()->Active() && !DataSetCopia()->IsEmpty());
}

// The report keeps pointers to fields of the very dataset it is given, so an override that binds
// another dataset must look the fields up again there. ImprimirEtiquetas() calls this before each
// print.
void TFormCustomEtiquetaCon::ConfigurarEtiqueta(TDmEtiquetaReport& Report)
{
    TQueryDataSet* ds = DataSetCopia();
    Report.SetDataSet(ds);
    Report.FCampoNome = ds->FindField(u"NOME"_s);
    Report.FCampoEndereco = ds->FindField(u"ENDERECO"_s);
    Report.FCampoNumero = ds->FindField(u"NUMERO"_s);
    Report.FCampoComplemento = ds->FindField(u"COMPLEMENTO"_s);
    Report.FCampoBairro = ds->FindField(u"BAIRRO"_s);
    Report.FCampoCEP = ds->FindField(u"CEP"_s);
    Report.FCampoCidade = ds->FindField(u"CIDADE"_s);
    Report.FCampoUF = ds->FindField(u"UF"_s);
}

void TFormCustomEtiquetaCon::ImprimirEtiquetas()
{
    // The report is created without an owner, which leaves the unique_ptr as the one to delete it.
    // A fresh one is made for each print, by the factory the derived form passed to the
    // constructor.
    std::unique_ptr<TDmEtiquetaReport> report(FClasseReport(nullptr));
    ConfigurarEtiqueta(*report);
    // The lambda holds the report by reference, so it has to run before this method returns.
    ExecutarComRegistrosSelecionados(GridViewSelecionados, [&report] { report->Imprimir(); }, orsManterOrdenacaoGrid);
}

TFormEtiquetasPorCliente::TFormEtiquetasPorCliente(QWidget* parent)
    : TFormCustomEtiquetaCon(ClasseDataModuleDe<TDmEtiquetasPorCliente>(),
                             [](QObject* o) -> TDmEtiquetaReport* { return TCustomDM::Criar<TDmEtiquetaClienteReport>(o); },
                             parent)
{
    setWindowTitle(u"Etiqueta por Cliente"_s);
    EditNome = new QLineEdit;
    EditNome->setObjectName(u"EditNome"_s);
    EditNome->setMinimumWidth(180);
    ComboMarcador = comboMarcador();
    TLinhas linhas;
    QWidget* grupo = grupoFiltros(this, dxLayoutGroupFiltros, linhas);
    QHBoxLayout* l1 = linhas.nova();
    QHBoxLayout* l2 = linhas.nova();
    // The name is added before the shared purchase fields so that it leads the first row.
    l1->addWidget(ItemFiltro("LayoutItemNome", u"Pessoa:"_s, EditNome));
    montarFiltrosCompra(Filtros, l1, l2);
    l2->addWidget(ItemFiltro("LayoutItemMarcador", u"Marcador:"_s, ComboMarcador));
    l1->addStretch(1);
    l2->addStretch(1);
    FiltrosEmDuasLinhas(grupo, true);
    FMarcador = configurarMarcador(ComboMarcador);
}

void TFormEtiquetasPorCliente::LimparFiltros()
{
    TFormCustomEtiquetaCon::LimparFiltros();
    limparCompra(Filtros);
}

void TFormEtiquetasPorCliente::AdicionarCondicoes()
{
    TFormCustomEtiquetaCon::AdicionarCondicoes();
    TQueryDataSet& ds = *DataSet();
    // The period is checked ahead of the name condition; condicoesCompra() checks it again before
    // adding its own.
    Filtros.Periodo->Validar(true);
    if (const QString nome = EditNome->text().trimmed(); !nome.isEmpty())
        ds.AddCondition(u"NOME"_s, qcContaining, nome);
    condicoesCompra(Filtros, ds, ModuleID);
    FMarcador->AdicionarCondicoes(u"A.PESSOA_ID"_s, &ds);
}

TFormEtiquetaPessoa::TFormEtiquetaPessoa(QWidget* parent)
    : TFormCustomEtiquetaCon(ClasseDataModuleDe<TDmEtiquetaPorPessoa>(),
                             [](QObject* o) -> TDmEtiquetaReport* { return TCustomDM::Criar<TDmEtiquetaPessoaReport>(o); },
                             parent)
{
    setWindowTitle(u"Etiquetas por Pessoa"_s);
    EditNome = new QLineEdit;
    EditNome->setObjectName(u"EditNome"_s);
    EditNome->setMinimumWidth(180);
    ComboCidade = comboVazio("ComboCidade", 160);
    // The order of these items matters: AdicionarCondicoes() reads the choice by index, not by
    // text.
    ComboTipo = comboTexto("ComboTipo", {TextoTodos(), u"Pessoa Física"_s, u"Pessoa Jurídica"_s});
    ComboMarcador = comboMarcador();
    TLinhas linhas;
    QWidget* grupo = grupoFiltros(this, dxLayoutGroupFiltros, linhas);
    QHBoxLayout* l = linhas.nova();
    l->addWidget(ItemFiltro("LayoutItemNome", u"Nome:"_s, EditNome));
    l->addWidget(ItemFiltro("LayoutItemCidade", u"Cidade:"_s, ComboCidade));
    l->addWidget(ItemFiltro("LayoutItemTipo", u"Tipo:"_s, ComboTipo));
    l->addWidget(ItemFiltro("LayoutItemMarcador", u"Marcador:"_s, ComboMarcador));
    l->addStretch(1);
    FiltrosEmDuasLinhas(grupo, true);
    listaCidades(ComboCidade);
    FMarcador = configurarMarcador(ComboMarcador);
}

void TFormEtiquetaPessoa::AdicionarCondicoes()
{
    TFormCustomEtiquetaCon::AdicionarCondicoes();
    TQueryDataSet& ds = *DataSet();
    if (const QString nome = EditNome->text().trimmed(); !nome.isEmpty())
        ds.AddCondition(u"NOME"_s, qcContaining, nome);
    // This query's city parameter is set by a single lookup by name, with an empty string when no
    // city is chosen.
    ds.Params().ParamByName(u"CIDADE"_s).Value = chave(ComboCidade);
    if (ComboTipo->currentIndex() > 0)
        ds.AddCondition(u"TIPO"_s, qcEqual, ComboTipo->currentIndex() == 1 ? u"F"_s : u"J"_s);
    FMarcador->AdicionarCondicoes(u"P.PESSOA_ID"_s, &ds);
}
