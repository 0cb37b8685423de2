/*
 * Edits payments made by other means, whose instructions are typed or copied from a list of
 * ready-made ones. The supplier form and the agency form derived from it share one list, FFormas,
 * and differ in the record type they filter by and the field the text goes to, both given by
 * virtual methods. The list is filtered whenever it opens and at each show of the form by the
 * program; choosing an entry then copies its text into the payment, where the bound memo shows it.
 * The list is shared through GetLookup, so the form must take its handler and filter off it when
 * destroyed.
 */
#include "payments/ui/FormVendaPagamentoOutros.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "payments/FormaPagamentoGenericaData.h"
#include "payments/ui/FormaPagamentoGenericaModule.h"
#include "platform/Field.h"
#include "registers/ui/FrameLookupV2.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QShowEvent>

using namespace Qt::StringLiterals;

TFormVendaPagamentoOutrosFornecedor::TFormVendaPagamentoOutrosFornecedor(QWidget* parent)
    : TFormVendaPagamentoFornecedor(parent)
{
    setObjectName(u"FormVendaPagamentoOutrosFornecedor"_s);
    setWindowTitle(u"Outros"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FFrameLookup = new TFrameLookupV2(area);
    FFrameLookup->setObjectName(u"FrameLookupFormaPagamento"_s);
    FFrameLookup->setMinimumWidth(Escalar(300));
    FFrameLookup->ConfigureInMemoryDataSource();
    FMemo = new QPlainTextEdit(area);
    FMemo->setObjectName(u"MemoInformacoes"_s);
    // Tab moves on to the next field instead of typing a tab into the text.
    FMemo->setTabChangesFocus(true);
    FMemo->setMinimumHeight(Escalar(90));
    LayoutCampos()->addRow(u"Inserir informações pré-cadastradas:"_s, FFrameLookup);
    LayoutCampos()->addRow(u"Informações da forma de pagamento:"_s, FMemo);
    // The supplier form has no due date; the agency form's constructor shows this row again.
    LayoutCampos()->setRowVisible(EditVencimento(), false);

    FFormas = GetLookup().Obter<TDmFormaPagamentoGenerica>();
    // With the module registered the lookup works through it; otherwise the combo is a fixed list
    // over the shared dataset.
    if (ModuleManager().GetModule<TFormaPagamentoGenericaModule>())
        FFrameLookup->SetEntityModuleClass<TFormaPagamentoGenericaModule>();
    else
        TConfiguradorLookupComboBox::Executar(FFrameLookup->Combo, FFormas->cds, TOpcoesConfigurador(ocComboListaFixa));
    // The shared list shows only this side's records, also after it is read again.
    FFormas->OnAfterOpen = [this] { filtrar(); };
    // What is registered from here belongs to this side.
    FFrameLookup->OnGetEditDataModule = [this](TCustomDM* dm) {
        auto* formas = qobject_cast<TDmFormaPagamentoGenerica*>(dm);
        if (!formas)
            return;
        // The type is copied into the handler, so a new record gets it without calling back into
        // this form.
        const QString tipo = TipoFormaPagamentoGenerica();
        formas->cds->OnNewRecord = [formas, tipo](TDataSet&) { formas->TIPO->setAsString(tipo); };
    };
    FFrameLookup->OnEditChange = [this](QObject*) {
        ExecutarTratandoExcecao(this, [this] { PreencherInformacoes(); });
    };
    // Closing the editor runs the same copy as choosing an entry, so the payment receives the text
    // as it stands after the edit.
    FFrameLookup->OnAfterEdit = FFrameLookup->OnEditChange;
}

TFormVendaPagamentoOutrosFornecedor::~TFormVendaPagamentoOutrosFornecedor()
{
    // The shared list outlives the form.
    if (FFormas) {
        // The handler captures this form, so a later opening of the list would call into a
        // destroyed object if it stayed.
        FFormas->OnAfterOpen = nullptr;
        FFormas->cds->setFiltered(false);
        FFormas->cds->ClearFilters();
    }
}

QString TFormVendaPagamentoOutrosFornecedor::TipoFormaPagamentoGenerica() const
{
    return QString::fromLatin1(TDmFormaPagamentoGenerica::TipoFornecedor);
}

// Old conditions are cleared first, or the new one would be joined to them by AND. The combo is
// reloaded last, so that it reads the filtered records.
void TFormVendaPagamentoOutrosFornecedor::filtrar()
{
    TQueryDataSet* ds = FFormas->cds;
    ds->setFiltered(false);
    ds->ClearFilters();
    ds->AddFilter(FFormas->TIPO, fcEqual, TipoFormaPagamentoGenerica(), qoAND);
    ds->setFiltered(true);
    FFrameLookup->Combo->Recarregar();
}

void TFormVendaPagamentoOutrosFornecedor::showEvent(QShowEvent* event)
{
    TFormVendaPagamentoFornecedor::showEvent(event);
    if (event->spontaneous() || !FPagamento)
        return;
    ExecutarTratandoExcecao(this, [this] {
        // Opening the list reaches filtrar through OnAfterOpen; a list that is already open,
        // perhaps by another form, has to be filtered directly.
        if (!FFormas->cds->Active())
            FFormas->OpenLookups();
        else
            filtrar();
        // Bound here and not in the constructor, where the virtual CampoInformacoes would still
        // give the supplier's field. The test keeps later shows from binding twice.
        if (!TDataBinding::De(FMemo))
            new TDataBinding(FMemo, DataSource(), CampoInformacoes());
    });
}

// Replaces the whole text of the field with the chosen entry's. An empty choice, or a key not
// found in the list, leaves what was typed.
void TFormVendaPagamentoOutrosFornecedor::PreencherInformacoes()
{
    const QVariant chave = FFrameLookup->Value();
    if (chave.isNull() || chave.toString().isEmpty() || !FPagamento)
        return;
    if (!FFormas->cds->LocateRecordByPk(chave.toString()))
        return;
    TDataSet* ds = DataSource()->DataSet();
    if (!ds || !ds->Active())
        return;
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
    ds->FieldByName(CampoInformacoes()).setAsString(FFormas->Informacoes());
}

TFormVendaPagamentoOutros::TFormVendaPagamentoOutros(QWidget* parent) : TFormVendaPagamentoOutrosFornecedor(parent)
{
    setObjectName(u"FormVendaPagamentoOutros"_s);
    LayoutDetalhes()->setRowVisible(ComboFornecedor(), false);
    LayoutCampos()->setRowVisible(EditVencimento(), true);
    // The payer keeps its own place at the left instead of following the rows' width.
    int linha = -1;
    QFormLayout::ItemRole papel = QFormLayout::FieldRole;
    // If the payer is not in this layout the row stays -1, and itemAt then returns null.
    LayoutCampos()->getWidgetPosition(FramePagante(), &linha, &papel);
    if (QLayoutItem* item = LayoutCampos()->itemAt(linha, QFormLayout::FieldRole))
        item->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FramePagante()->setMinimumWidth(Escalar(340));
    // Makes fornecedorAlterado return at once, so the hidden combo neither filters the balances
    // nor writes the person. It must be set before the first show, which already calls that
    // method.
    FIsPagamentoAgencia = true;
}

QString TFormVendaPagamentoOutros::TipoFormaPagamentoGenerica() const
{
    return QString::fromLatin1(TDmFormaPagamentoGenerica::TipoAgencia);
}

void TFormVendaPagamentoOutros::showEvent(QShowEvent* event)
{
    TFormVendaPagamentoOutrosFornecedor::showEvent(event);
    if (event->spontaneous() || !FPagamento)
        return;
    // Every product of the sale, whoever supplies it.
    FPagamento->cdsSaldo->setFiltered(false);
    // The totals are worked out again because the set of products has just changed.
    AtualizarTotais();
}
