/*
 * Dialog that completes one new cheque row. SetDataModule binds account and date to the dataset
 * and copies the number and amount into plain edits. On confirming, ValidarEntradas checks the
 * number and writes it back, and BeforePost fills in the payee's name from the chosen person.
 */
#include "billing/ui/ImpressaoChequeMan.h"

#include "billing/ChequeDataClient.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TFormImpressaoCheque::TFormImpressaoCheque(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormImpressaoCheque"_s);
    setWindowTitle(u"Imprimir Cheque"_s);
    SetMostrarExcluirRestaurar(false);
    // The tab bar is hidden, so only the page's content shows.
    if (cxPageControl())
        cxPageControl()->tabBar()->hide();
    QWidget* area = dxLayoutControlDetalhes();
    FConta = new TLookupComboBox(area);
    FConta->setObjectName(u"ComboConta"_s);
    FConta->setMinimumWidth(260);
    FData = new TDateEditNulo(area);
    FData->setObjectName(u"EditData"_s);
    FNumero = new QLineEdit(area);
    FNumero->setObjectName(u"EditNumero"_s);
    // Nine digits keep the number within an int: 999999999 is below 2147483647.
    FNumero->setMaxLength(9);
    FNumero->setMaximumWidth(FNumero->fontMetrics().horizontalAdvance(u'0') * 14);
    FFavorecido = new TFrameSelecaoCliente(area);
    FFavorecido->setObjectName(u"FrameFavorecido"_s);
    FValor = new TCurrencyEdit(area);
    FValor->setObjectName(u"EditValor"_s);
    FValor->setFormato(TFormatoNumero::Moeda());
    FValor->setReadOnly(true);
    FValor->setMaximumWidth(160);
    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Conta:"_s, FConta);
    l->addRow(u"Data:"_s, FData);
    l->addRow(u"Número:"_s, FNumero);
    l->addRow(u"Favorecido:"_s, FFavorecido);
    l->addRow(u"Valor:"_s, FValor);
    resize(460, 250);
}

TFormImpressaoCheque::~TFormImpressaoCheque() = default;

bool TFormImpressaoCheque::Editar(TDmCheque& Cheque, QWidget* parent)
{
    TFormImpressaoCheque form(parent);
    // The form lives only for this call; what was entered stays in the cheque module.
    return form.NovoRegistro(&Cheque, false, false);
}

void TFormImpressaoCheque::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    // The cast gives null for any other module, and everything below relies on a TDmCheque.
    FCheque = qobject_cast<TDmCheque*>(ADataModule);
    Q_ASSERT_X(FCheque, "TFormImpressaoCheque", "the cheque module");
    // A binding on the date edit shows that an earlier call already set up the controls, so they
    // are not bound twice.
    if (TDataBinding::De(FData))
        return;
    TLookupComboBoxProperties& p = FConta->Properties();
    p.ListSource = FCheque->ContasCorrentes();
    p.KeyFieldName = u"CONTA_ID"_s;
    p.ListFieldNames = {u"DESCRICAO"_s};
    p.SortColumn = 0;
    // The list properties come first, so that Recarregar below loads the accounts with their
    // source, key and text fields known.
    FConta->setDataBinding(FCheque->cdsCheque, FCheque->CONTA_ID->FieldName());
    FConta->Recarregar();
    new TDataBinding(FData, DataSource(), FCheque->DATA->FieldName());
    // The amount is the entries': shown, never typed.
    FValor->setValue(FCheque->VALOR->AsCurrency());
    FFavorecido->Configurar(FCheque->FAVORECIDO_ID);
    FFavorecido->show();
    // The number edit has no binding: it is filled here once, and a null number leaves it empty.
    if (!FCheque->NUMERO->IsNull())
        FNumero->setText(FCheque->NUMERO->AsString());
}

void TFormImpressaoCheque::ValidarEntradas()
{
    bool ok = false;
    const int numero = FNumero->text().trimmed().toInt(&ok);
    // An empty text, "12a" and "-5" are all refused; 0 passes, and surrounding blanks are ignored.
    if (!ok || numero < 0)
        throw EValidationError(u"Número do cheque é inválido. Digite somente números."_s, FNumero);
    // Written before the base validation, so that this already runs with the typed number in the
    // record.
    FCheque->NUMERO->setAsInteger(numero);
    TFormBaseEditDx::ValidarEntradas();
    // The account is checked last, so an invalid number is reported before a missing account.
    if (FCheque->CONTA_ID->AsString().isEmpty())
        throw EValidationError(u"Selecione uma conta."_s, FConta);
}

void TFormImpressaoCheque::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    const QString id = FFavorecido->PessoaID();
    // Without a payee the FAVORECIDO text is left as it stands.
    if (id.isEmpty())
        return;
    QString razao = FFavorecido->RazaoSocial().trimmed();
    QString nome = FFavorecido->PessoaNome();
    // A payee preset from the entries was not picked in the frame: its names come from the register.
    if (razao.isEmpty() && nome.isEmpty())
        TDmPessoaClient::UsarPessoa(id, [&](TDmPessoaClient& p) {
            razao = p.RAZAO_SOCIAL->AsString().trimmed();
            nome = p.NOME->AsString();
        });
    // RAZAO_SOCIAL wins when it holds more than blanks; otherwise the cheque carries the person's
    // NOME.
    FCheque->FAVORECIDO->setAsString(razao.isEmpty() ? nome : razao);
}
