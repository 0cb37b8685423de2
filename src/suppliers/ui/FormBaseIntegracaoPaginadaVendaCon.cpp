/*
 * Pages through a day's sales by moving a first-record position kept in the data module, not in
 * the form. Each move changes that position, triggers the inherited query action and then sets the
 * previous button. The sales data set reports back through a data source, which refreshes the row
 * count label. A descendant sets the page size in its constructor, since it starts at 0, and the
 * module has to be in place before a button or the date is used.
 */
#include "suppliers/ui/FormBaseIntegracaoPaginadaVendaCon.h"

#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "imports/DmBaseIntegracao.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormBaseIntegracaoPaginadaVendaCon::TFormBaseIntegracaoPaginadaVendaCon(QWidget* parent) : TFormBaseIntegracaoAereo(parent)
{
    setObjectName(u"FormBaseIntegracaoPaginadaVendaCon"_s);
    FActionAnterior = new QAction(u"<< 50 Anteriores"_s, this);
    FActionAnterior->setObjectName(u"ActionAnterior"_s);
    connect(FActionAnterior, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionAnteriorExecute(); }); });
    FActionProxima = new QAction(u"Próximos 50 >>"_s, this);
    FActionProxima->setObjectName(u"ActionProxima"_s);
    connect(FActionProxima, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionProximaExecute(); }); });

    auto* linha = new QWidget(TabDetalhes());
    linha->setObjectName(u"LayoutGroupPaginacao"_s);
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    FButtonAnterior = new QPushButton(u"<< Anteriores"_s, linha);
    FButtonAnterior->setObjectName(u"ButtonAnterior"_s);
    FButtonAnterior->setAutoDefault(false);
    FButtonAnterior->setToolTip(FActionAnterior->text());
    FButtonAnterior->setEnabled(false);
    connect(FButtonAnterior, &QPushButton::clicked, FActionAnterior, &QAction::trigger);
    FButtonProxima = new QPushButton(u"Próximas >>"_s, linha);
    FButtonProxima->setObjectName(u"ButtonProxima"_s);
    FButtonProxima->setAutoDefault(false);
    FButtonProxima->setToolTip(FActionProxima->text());
    FButtonProxima->setLayoutDirection(Qt::RightToLeft);
    connect(FButtonProxima, &QPushButton::clicked, FActionProxima, &QAction::trigger);
    FLabelQuantidadeVendas = new QLabel(MensagemNenhumaVendaEncontrada, linha);
    FLabelQuantidadeVendas->setObjectName(u"LabelQuantidadeVendas"_s);
    l->addWidget(FButtonAnterior);
    l->addWidget(FButtonProxima);
    l->addWidget(FLabelQuantidadeVendas, 1);

    // Under the list.
    int linhaGrid = -1;
    // The role is required by the call but not used. With the grid at row 2 the paging row goes in
    // at 3.
    QFormLayout::ItemRole papel;
    LayoutDetalhes()->getWidgetPosition(Grid(), &linhaGrid, &papel);
    LayoutDetalhes()->insertRow(linhaGrid + 1, linha);

    FDataSourceVendas = new TDataSource(this);
    connect(FDataSourceVendas, &TDataSource::DataChanged, this, [this] { AtualizarQuantidadeVendas(); });

    // Drops what the base class connected from this signal to the form, so a date change runs only
    // the virtual handler below, which a descendant can replace.
    disconnect(EditData(), &TDateEditNulo::dataAlterada, this, nullptr);
    connect(EditData(), &TDateEditNulo::dataAlterada, this, [this] { EditDataPropertiesEditValueChanged(); });
}

// The data set belongs to the module, so the link is cut here instead of waiting for QObject to
// delete the child data source.
TFormBaseIntegracaoPaginadaVendaCon::~TFormBaseIntegracaoPaginadaVendaCon() { FDataSourceVendas->SetDataSet(nullptr); }

void TFormBaseIntegracaoPaginadaVendaCon::SetDataModule(TDmBaseIntegracao* Value)
{
    TFormBaseIntegracaoAereo::SetDataModule(Value);
    FDataSourceVendas->SetDataSet(Value->cdsVendas);
    AtualizarQuantidadeVendas();
}

void TFormBaseIntegracaoPaginadaVendaCon::ActionAnteriorExecute()
{
    TDmBaseIntegracao& dm = *DataModule();
    // With 50 a page, 101 goes back to 51; from 31 the result would be -19, so it stops at 1.
    dm.Pagina = std::max(1, dm.Pagina - FQuantidadeRegistros);
    ActionConsultar()->trigger();
    FButtonAnterior->setEnabled(dm.Pagina > 1);
}

void TFormBaseIntegracaoPaginadaVendaCon::ActionProximaExecute()
{
    DataModule()->Pagina += FQuantidadeRegistros;
    ActionConsultar()->trigger();
    FButtonAnterior->setEnabled(true);
}

void TFormBaseIntegracaoPaginadaVendaCon::AtualizarQuantidadeVendas()
{
    // Without a module or with a closed data set the count is 0. The number covers the rows loaded
    // now, not the day's total.
    TDmBaseIntegracao* dm = DataModule();
    const int linhas = dm && dm->cdsVendas->Active() ? dm->cdsVendas->RecordCount() : 0;
    FLabelQuantidadeVendas->setText(linhas == 0 ? MensagemNenhumaVendaEncontrada : u"Mostrando %1 vendas"_s.arg(linhas));
}

void TFormBaseIntegracaoPaginadaVendaCon::EditDataPropertiesEditValueChanged()
{
    // Reset before the query: a position left from another day would skip the new day's first
    // sales.
    DataModule()->Pagina = 1;
    ActionConsultar()->trigger();
    FButtonAnterior->setEnabled(false);
}
