/*
 * Shows the monthly goals in a banded grid, limited to one year by a record filter on the
 * consultation dataset. FAno is the state they all share: the year combo and the filter resets
 * write it, the filter handler reads it for each row it tests, and FiltrarAno has the rows tested
 * again. A search ends in AposPesquisar, which applies FAno to the rows just read. Refilling the
 * combo is silent, so code that refills it must call FiltrarAno itself for the grid to follow.
 */
#include "commissions/ui/FormMetasCon.h"

#include "commissions/ui/DmFuncaoPessoaRepositorio.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "shell/ui/ConfigItem.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QIcon>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const char* const Meses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

} // namespace

TFormMetasCon::TFormMetasCon(QWidget* parent) : TFormBaseConsultaGrid(parent, true)
{
    setObjectName(u"FormMetasCon"_s);
    setWindowTitle(u"Metas"_s);
    FDmFuncoes = TCustomDM::Criar<TDmFuncaoPessoa>(this);
    // Set before the filter handler is installed, so the first row tested is already compared with
    // a real year and not with 0.
    FAno = QDate::currentDate().year();

    ComboAno = new QComboBox;
    ComboAno->setObjectName(u"ComboAno"_s);
    ComboAno->setMinimumWidth(90);
    auto* linhaFiltros = new QWidget(dxLayoutGroupFiltros);
    linhaFiltros->setObjectName(u"GrupoFiltrosMetas"_s);
    auto* linha = new QHBoxLayout(linhaFiltros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(ItemFiltro("LayoutItemAno", u"Ano:"_s, ComboAno));
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);

    ActionConfiguracoes = new QAction(QIcon::fromTheme(u"preferences-system"_s), u"Configurações"_s, this);
    ActionConfiguracoes->setObjectName(u"ActionConfiguracoes"_s);
    dxBarManagerBar1->addAction(ActionConfiguracoes);
    if (auto* botao = qobject_cast<QToolButton*>(dxBarManagerBar1->widgetForAction(ActionConfiguracoes)))
        botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(ActionConfiguracoes, &QAction::triggered, this,
            [this] { Executar([this] { TFormConfigItem::Executar(QString::fromLatin1(ConfigMetasID), this); }); });

    TQueryDataSet* ds = FDmFuncoes->cdsConsultaMetas;
    TField* ano = &ds->FieldByName(u"ANO"_s);
    // The year is the filter, not a column; twelve months and the names fit a screen.
    ano->setVisible(false);
    for (const auto& [campo, largura] : {std::pair{"PESSOA", 24}, std::pair{"FUNCAO", 16}, std::pair{"PLANO", 16}})
        ds->FieldByName(QString::fromLatin1(campo)).setDisplayWidth(largura);
    // The number is padded to two digits to match the field names: 1 gives MES_01 and 12 gives
    // MES_12.
    for (int i = 1; i <= 12; ++i)
        ds->FieldByName(u"MES_%1"_s.arg(i, 2, 10, QChar(u'0'))).setDisplayWidth(10);
    // The handler reads FAno at the moment a row is tested, so a change of year needs no new
    // handler. The field pointer is looked up once and must stay valid as long as the handler is
    // installed.
    ds->OnFilterRecord = [this, ano](TDataSet&, bool& aceito) { aceito = ano->AsInteger() == FAno; };
    // The bands' columns first: the list makes the missing ones when the dataset comes.
    criarColunas();
    SetDataSet(ds);
    // Text that is not a number, such as the empty text of a cleared combo, is ignored and the
    // current year stays.
    connect(ComboAno, &QComboBox::currentTextChanged, this, [this](const QString& texto) {
        bool ok = false;
        const int a = texto.toInt(&ok);
        if (ok)
            Executar([this, a] { FiltrarAno(a); });
    });
    SetPesquisarOnShow(true);
}

// The cast is unchecked: it relies on the base having created a banded view for this form.
TGridBandedTableView* TFormMetasCon::GridViewMetas() const { return static_cast<TGridBandedTableView*>(GridView); }

void TFormMetasCon::criarColunas()
{
    TGridBandedTableView* v = GridViewMetas();
    TGridBand* fixa = v->CreateBand();
    fixa->SetCaption(QString());
    TGridBand* metas = v->CreateBand();
    metas->SetCaption(u"Metas"_s);
    // Binds a column to its field by name and places it in the given band; the object name joins
    // both parts, as in GridViewMetasMES_01.
    const auto coluna = [v](TGridBand* banda, const QString& campo, const QString& titulo) {
        TGridBandedColumn* c = v->CreateBandedColumn(banda->Index());
        c->setObjectName(u"GridViewMetas"_s + campo);
        c->SetFieldName(campo);
        c->SetCaption(titulo);
        return c;
    };
    coluna(fixa, u"PESSOA"_s, u"Pessoa"_s);
    coluna(fixa, u"FUNCAO"_s, u"Função"_s);
    coluna(fixa, u"PLANO"_s, u"Plano"_s);
    // Created although it is hidden, so that the year is not among the missing columns the list
    // would make.
    coluna(fixa, u"ANO"_s, u"Ano"_s)->SetVisible(false);
    // The names count from 0 and the fields from 1: i = 0 pairs "Janeiro" with MES_01, i = 11
    // pairs "Dezembro" with MES_12.
    for (int i = 0; i < 12; ++i) {
        TGridBandedColumn* c = coluna(metas, u"MES_%1"_s.arg(i + 1, 2, 10, QChar(u'0')), QString::fromUtf8(Meses[i]));
        c->SetProperties(new TEditItemMoeda(TFormatoNumero{2, {}, {}, true}, c));
    }
    // With automatic width on, the columns would be fitted to the grid and the widths set in
    // DoAfterShow would not hold.
    GridView->OptionsView.ColumnAutoWidth = false;
}

// Before scaling, the widths add up to 170 + 2 x 115 + 12 x 82 = 1384. The base runs first, so
// these widths are the last ones set.
void TFormMetasCon::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    // The names and twelve months on one screen, whatever the fields' own widths.
    for (int i = 0; i < GridView->ColumnCount(); ++i) {
        TGridColumn* c = GridView->Columns(i);
        const QString campo = c->FieldName();
        if (campo == u"PESSOA"_s)
            c->SetWidth(Escalar(170));
        else if (campo == u"FUNCAO"_s || campo == u"PLANO"_s)
            c->SetWidth(Escalar(115));
        else if (campo.startsWith(u"MES_"_s))
            c->SetWidth(Escalar(82));
    }
}

int TFormMetasCon::AnoSelecionado() const { return FAno; }

// The year is stored even while the dataset is closed; AposPesquisar then applies it once the rows
// are there.
void TFormMetasCon::FiltrarAno(int Ano)
{
    FAno = Ano;
    TQueryDataSet* ds = FDmFuncoes->cdsConsultaMetas;
    if (!ds->Active())
        return;
    // The handler stays the same and just the year it reads has changed, so the filter is switched
    // off and on to have the rows tested again.
    ds->setFiltered(false);
    ds->setFiltered(true);
}

void TFormMetasCon::PreencherAnos()
{
    QStringList anos;
    TLookup& lookup = GetLookup();
    // The repository is asked for its years just when its class is registered; otherwise, or when
    // its list is empty, the current year is offered alone.
    if (lookup.ClassesRegistradas().contains(&TDmFuncaoPessoaRepositorio::staticMetaObject))
        anos = lookup.Obter<TDmFuncaoPessoaRepositorio>()->cxEditRepositoryComboBoxItemAnos->Items();
    if (anos.isEmpty())
        anos << QString::number(QDate::currentDate().year());
    // The combo must be able to show FAno: a year absent from the list is appended at its end,
    // whatever the order of the others.
    const QString atual = QString::number(FAno);
    if (!anos.contains(atual))
        anos << atual;
    // Clearing and refilling would otherwise emit text changes, and the handler would overwrite
    // FAno with whatever year the combo showed on the way.
    const QSignalBlocker bloqueio(ComboAno);
    ComboAno->clear();
    ComboAno->addItems(anos);
    ComboAno->setCurrentText(atual);
}

void TFormMetasCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    anoAtual();
}

void TFormMetasCon::LimparFiltros()
{
    TFormBaseConsultaGrid::LimparFiltros();
    anoAtual();
}

void TFormMetasCon::anoAtual()
{
    // Clearing the filters puts the combo on its first year: the rows follow the current one.
    FAno = QDate::currentDate().year();
    // PreencherAnos selects FAno, so the year must be set before it; as the combo is silent
    // meanwhile, the rows are filtered explicitly afterwards.
    PreencherAnos();
    FiltrarAno(FAno);
}

void TFormMetasCon::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    FiltrarAno(FAno);
}
