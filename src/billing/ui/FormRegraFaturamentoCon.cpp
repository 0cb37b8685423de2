/*
 * Lists billing rules by person and starts new ones. The kind combo does double work: its value
 * becomes the PESSOA_TIPO condition of the query, and its items translate the stored codes into
 * captions in the grid. The entries of the "Novo" menu and NovoRegistro() meet in NovaRegra(),
 * which appends a record of the chosen kind to the data module and hands it to the entity module's
 * editor.
 */
#include "billing/ui/FormRegraFaturamentoCon.h"

#include "billing/RegraFaturamentoPessoaDataClient.h"
#include "billing/ui/ConfiguradoresRegraFaturamento.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFormRegraFaturamentoCon::TFormRegraFaturamentoCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setObjectName(u"FormRegraFaturamentoCon"_s);
    setWindowTitle(u"Regras de Faturamento"_s);
    ComboTipo = new TImageComboBox;
    ComboTipo->setObjectName(u"ComboTipo"_s);
    TConfiguradorComboPessoaFornecedorRepresentante::Configurar(ComboTipo, true);
    ComboTipo->setCurrentIndex(0);
    ComboTipo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    LayoutGrupoFiltros->insertWidget(0, ItemFiltro("LayoutItemTipo", u"Tipo:"_s, ComboTipo));

    // The method pointer is captured by value because the lambda's parameters are gone by the time
    // the action fires.
    const auto acao = [this](const QString& Texto, const char* Nome, void (TFormRegraFaturamentoCon::*Metodo)()) {
        auto* a = new QAction(Texto, this);
        a->setObjectName(QString::fromLatin1(Nome));
        connect(a, &QAction::triggered, this, [this, Metodo] { Executar([this, Metodo] { (this->*Metodo)(); }); });
        return a;
    };
    ActionNovaRegraCliente = acao(u"Regras para Cliente"_s, "ActionNovaRegraCliente",
                                  &TFormRegraFaturamentoCon::ActionNovaRegraClienteExecute);
    ActionNovaRegraFornecedor = acao(u"Regras para Fornecedor"_s, "ActionNovaRegraFornecedor",
                                     &TFormRegraFaturamentoCon::ActionNovaRegraFornecedorExecute);
    ActionNovaRegraRepresentante = acao(u"Regras para Representante"_s, "ActionNovaRegraRepresentante",
                                        &TFormRegraFaturamentoCon::ActionNovaRegraRepresentanteExecute);
    MenuNovo = new QMenu(this);
    MenuNovo->addActions({ActionNovaRegraCliente, ActionNovaRegraFornecedor, ActionNovaRegraRepresentante});
    dxBarButton1->setMenu(MenuNovo);
    // With InstantPopup a press opens the menu at once and the button's own action is not
    // triggered, so the user has to pick a kind.
    dxBarButton1->setPopupMode(QToolButton::InstantPopup);
}

void TFormRegraFaturamentoCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaCadastro::SetDataSet(Value);
    if (!Value)
        return;
    GridView->DataController()->SetKeyFieldNames(u"REGRA_FATURAMENTO_PESSOA_ID"_s);
    if (TGridColumn* tipo = GridView->GetColumnByFieldName(u"PESSOA_TIPO"_s)) {
        tipo->SetWidth(130);
        // The cell holds the stored code. It is looked up among the combo's item data and replaced
        // by that item's caption; a code the combo lacks gives -1 and is shown as stored.
        tipo->OnGetDisplayText = [this](TGridColumn*, int, QString& Texto) {
            const int i = ComboTipo->findData(Texto);
            if (i >= 0)
                Texto = ComboTipo->itemText(i);
        };
    }
}

void TFormRegraFaturamentoCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    const QVariant tipo = ComboTipo->Value();
    // A null value in the combo means no restriction by kind, so no condition is added.
    if (TQueryDataSet* ds = DataSet(); ds && !tipo.isNull())
        ds->AddCondition(u"PESSOA_TIPO"_s, qcEqual, tipo.toString());
}

void TFormRegraFaturamentoCon::LimparFiltros()
{
    TFormBaseConsultaCadastro::LimparFiltros();
    ComboTipo->setCurrentIndex(0);
}

bool TFormRegraFaturamentoCon::NovoRegistro() { return NovaRegra(u"C"_s); }

bool TFormRegraFaturamentoCon::NovaRegra(const QString& PessoaTipo)
{
    auto* dm = qobject_cast<TDmRegraFaturamentoPessoa*>(DataModule());
    // Debug-build check: the list's data module must be set, and be of this class, before a rule
    // can be started.
    Q_ASSERT_X(dm, "TFormRegraFaturamentoCon", "the billing rules must be set");
    // Append needs an open data set, and the list may not have been queried yet.
    if (!dm->cds->Active())
        dm->cds->OpenEmpty();
    dm->cds->Append();
    // Set before the editor opens, so the record already carries its kind there.
    dm->PESSOA_TIPO->setAsString(PessoaTipo);
    bool ok = false;
    PreservarEstadoGrid(GridView, [&] {
        ok = EntityModule() ? EntityModule()->Novo(dm, true) : false;
    }, u"REGRA_FATURAMENTO_PESSOA_ID"_s);
    // An editor that ended without success may leave the new row pending; cancelling drops it. If
    // the record was already posted or cancelled, the state is no longer dsInsert and nothing is
    // undone.
    if (!ok && dm->cds->State() == TDataSetState::dsInsert)
        dm->cds->Cancel();
    return ok;
}
