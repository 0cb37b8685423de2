/*
 * Provides the common account editor, a variant with a currency picker, and the cash account form
 * on top of that. The constructors only build widgets; SetDataSet binds them once the account
 * dataset arrives, and DoAfterShow sets up the holder and the companies, which need the record
 * being edited. Validation adds the holder check and a question about a changed opening balance.
 * Derived forms add their rows through Layout and must call the base methods first.
 */
#include "billing/ui/FormBaseContaMan.h"

#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ui/ConfiguradorLookupComboBoxMoeda.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormBaseContaMan::TFormBaseContaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Conta"_s);
    SetDataModuleClass(&TDmConta::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    EditDescricao = new QLineEdit(area);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDescricao->setMaxLength(50);
    CheckAtiva = new QCheckBox(u"Ativa"_s, area);
    CheckAtiva->setObjectName(u"CheckAtiva"_s);
    FrameTitular = new TFrameSelecaoCliente(area);
    FrameTitular->setObjectName(u"FrameTitular"_s);
    FrameTitular->show();
    EditSaldoInicial = new TCurrencyEdit(area);
    EditSaldoInicial->setObjectName(u"EditSaldoInicial"_s);
    EditSaldoInicial->setMaximumWidth(140);

    GroupEmpresas = new QGroupBox(u"Tornar essa conta disponível nas seguintes empresas"_s, area);
    GroupEmpresas->setObjectName(u"GroupEmpresas"_s);
    auto* layoutEmpresas = new QVBoxLayout(GroupEmpresas);
    GridEmpresas = new TGrid(GroupEmpresas);
    GridEmpresas->setObjectName(u"GridEmpresas"_s);
    GridViewEmpresas = GridEmpresas->CreateView<TGridTableView>();
    GridViewEmpresas->setObjectName(u"GridViewEmpresas"_s);
    GridEmpresas->CreateLevel()->SetGridView(GridViewEmpresas);
    GridViewEmpresas->OptionsView.GroupByBox = false;
    GridViewEmpresas->OptionsView.ColumnAutoWidth = true;
    GridEmpresas->setMinimumHeight(110);
    layoutEmpresas->addWidget(GridEmpresas);

    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Descrição:"_s, EditDescricao);
    l->addRow(QString(), CheckAtiva);
    l->addRow(u"Titular:"_s, FrameTitular);
    l->addRow(u"Saldo Inicial:"_s, EditSaldoInicial);
    l->addRow(GroupEmpresas);
}

// Null until a data module is set, or when it is of another class; callers check for that.
TDmConta* TFormBaseContaMan::Conta() const { return qobject_cast<TDmConta*>(DataModule()); }

QFormLayout* TFormBaseContaMan::Layout() const { return LayoutDetalhes(); }

void TFormBaseContaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    TDmConta* conta = Conta();
    // Runs once per form: a second pass would bind the editors again and add the two grid columns
    // a second time.
    if (!ADataSet || !conta || ADataSet != conta->cdsConta || TDataBinding::De(EditDescricao))
        return;
    new TDataBinding(EditDescricao, DataSource(), u"DESCRICAO"_s);
    new TDataBinding(CheckAtiva, DataSource(), u"ATIVA"_s);
    new TDataBinding(EditSaldoInicial, DataSource(), u"SALDO_INICIAL"_s);

    // The grid is attached here, but its rows are opened later, by PrepararEmpresas after the form
    // is shown.
    TQueryDataSet* empresas = conta->ContaPorEmpresa()->cds;
    GridViewEmpresas->DataController()->SetDataSet(empresas);
    TGridColumn* disponivel = GridViewEmpresas->CreateColumn();
    disponivel->SetFieldName(u"DISPONIVEL"_s);
    disponivel->SetCaption(u"Disponível"_s);
    // The field holds "1" or "0", and PrepararEmpresas compares with the same "1".
    disponivel->SetProperties(new TEditItemCheckBox(u"1"_s, u"0"_s, disponivel));
    disponivel->SetWidth(80);
    TGridColumn* nome = GridViewEmpresas->CreateColumn();
    nome->SetFieldName(u"NOME"_s);
    nome->SetCaption(u"Empresa"_s);
    // Only the availability can be changed here; the company's name is for reading.
    nome->SetEditing(false);
}

void TFormBaseContaMan::DoAfterShow()
{
    TFormBaseEditDx::DoAfterShow();
    // Configured on the record being edited: before it is there the picker would hold nobody.
    if (TDmConta* conta = Conta())
        FrameTitular->Configurar(conta->TITULAR_ID, conta->TITULAR_NOME, conta->TITULAR_RAZAO);
    PrepararEmpresas();
}

// With a single company there is nothing to choose, so it is marked available and the group
// disappears. With two or more, the group stays and the user decides; with none, it stays too,
// empty.
void TFormBaseContaMan::PrepararEmpresas()
{
    TDmConta* conta = Conta();
    if (!conta)
        return;
    conta->AbrirEmpresas(QString());
    TQueryDataSet* empresas = conta->ContaPorEmpresa()->cds;
    if (empresas->RecordCount() != 1)
        return;
    empresas->First();
    // Edits only when needed, so opening an account that is already available leaves no pending
    // change in the company dataset.
    if (conta->ContaPorEmpresa()->DISPONIVEL->AsString() != u"1"_s) {
        empresas->Edit();
        conta->ContaPorEmpresa()->DISPONIVEL->setAsString(u"1"_s);
        empresas->Post();
    }
    GroupEmpresas->setVisible(false);
}

void TFormBaseContaMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    // A form that hides the holder is not held to it: the check applies only while the frame is on
    // screen.
    if (FrameTitular->isVisible())
        FrameTitular->Validar();
    TDmConta* conta = Conta();
    // The conditions run left to right, so the question appears only for a changed opening balance
    // on an account with a cash closing date. Refusing throws EAbort, which leaves the validation
    // before the account is confirmed.
    if (conta && conta->SaldoInicialAlterado() && !conta->FECHAMENTO_CAIXA->IsNull()
        && !TPergunta::Perguntar(u"Você modificou o saldo inicial.\r\n\r\nPara confirmar esta modificação, é necessário "
                                 "reabrir o caixa para atualizar o saldo de todas as datas desta conta."_s,
                                 u"Reabrir caixas e ajustar saldos"_s, ipPergunta))
        throw EAbort(QString());
}

TFormBaseContaComMoedaMan::TFormBaseContaComMoedaMan(QWidget* parent) : TFormBaseContaMan(parent)
{
    ComboMoeda = new TLookupComboBox(dxLayoutControlDetalhes());
    ComboMoeda->setObjectName(u"ComboMoeda"_s);
    QFormLayout* l = Layout();
    // Finds the row of the opening balance instead of fixing a number: with the base rows it is 3,
    // counted from 0, so the currency takes row 3 and the balance moves to 4. Rows added to the
    // base later do not upset this.
    int linha = -1;
    QFormLayout::ItemRole papel;
    l->getWidgetPosition(EditSaldoInicial, &linha, &papel);
    l->insertRow(linha, u"Moeda:"_s, ComboMoeda);
}

void TFormBaseContaComMoedaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseContaMan::SetDataSet(ADataSet);
    TDmConta* conta = Conta();
    // The currency combo has a check of its own, because the base call has by now bound the
    // description and says nothing about this field.
    if (!ADataSet || !conta || ADataSet != conta->cdsConta || TDataBinding::De(ComboMoeda))
        return;
    const bool multiplas = conta->MultiplasMoedas();
    // The whole row is hidden, label included. With a single currency no binding is made, so the
    // combo cannot write to MOEDA.
    Layout()->setRowVisible(ComboMoeda, multiplas);
    if (!multiplas)
        return;
    // The list is configured before the binding, so that the combo has its items when the field's
    // value reaches it.
    TConfiguradorLookupComboBoxMoeda::Configurar(ComboMoeda);
    new TDataBinding(ComboMoeda, DataSource(), u"MOEDA"_s);
}

// Differs from its base in the title alone; fields, bindings and validation are inherited.
TFormContaCaixaMan::TFormContaCaixaMan(QWidget* parent) : TFormBaseContaComMoedaMan(parent)
{
    setWindowTitle(u"Conta Caixa"_s);
}
