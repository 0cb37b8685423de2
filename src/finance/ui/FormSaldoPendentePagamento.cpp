/*
 * Asks what to do with the balance left between an entry and its payments, and applies the answer
 * to the finance module. Preparar reads the balance on show, and its sign decides which choices
 * appear. RadioDesconto then steers both ValidarEntradas and AoConfirmar: checked, the balance
 * goes to a category; unchecked, the entry is marked as a partial payment.
 */
#include "finance/ui/FormSaldoPendentePagamento.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/FormatoNumero.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormSaldoPendentePagamento::TFormSaldoPendentePagamento(QWidget* AOwner, TDmFinanceiro& Financeiro)
    : TFormBaseDialog(AOwner), FFinanceiro(&Financeiro)
{
    setWindowTitle(u"Saldo"_s);
    GroupSaldo = new QGroupBox(TabDetalhes());
    GroupSaldo->setObjectName(u"GroupSaldo"_s);
    auto* v = new QVBoxLayout(GroupSaldo);
    RadioDesconto = new QRadioButton(u"Este saldo é um desconto. Desejo adicionar o valor a seguinte categoria:"_s, GroupSaldo);
    RadioDesconto->setObjectName(u"RadioDesconto"_s);
    FrameCategoria = new TFrameCategoriaSelecao(GroupSaldo);
    FrameCategoria->setObjectName(u"FrameCategoria"_s);
    RadioParcial = new QRadioButton(GroupSaldo);
    RadioParcial->setObjectName(u"RadioParcial"_s);
    v->addWidget(RadioDesconto);
    v->addWidget(FrameCategoria);
    v->addWidget(RadioParcial);
    LayoutDetalhes()->addRow(GroupSaldo);
    connect(RadioDesconto, &QRadioButton::toggled, this, [this](bool marcado) { FrameCategoria->SetEnabled(marcado); });
    // Both captions and the longer message fit on one line.
    setMinimumWidth(Escalar(680));
}

void TFormSaldoPendentePagamento::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Preparing again then would discard the choice already made.
    if (!event->spontaneous())
        Preparar();
    TFormBaseDialog::showEvent(event);
}

void TFormSaldoPendentePagamento::Preparar()
{
    // The QPointer becomes null if the module is destroyed before the form.
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    FSaldo = f.GetSaldoPagamento();
    FParametroCategoriaPadrao = f.GetParametroCategoriaAcrescimoDesconto();
    // Kept until AoConfirmar, which uses it to tell whether a default category already existed.
    FCategoriaPadrao = GetParamManager().GetParamValue(FParametroCategoriaPadrao).toString();
    FrameCategoria->Clear();
    FrameCategoria->FiltrarTipo(f.GetTipoCategoriaSaldo());
    FrameCategoria->SetCategoriaID(FCategoriaPadrao);
    // A positive balance means money is still owed. With 30.00 both options are offered; with
    // -30.00 the title shows 30.00 as an additional amount and only the category remains.
    const bool falta = FSaldo > Currency();
    const QString valor = TFormatoNumero::Moeda().Formatar(FSaldo.abs());
    GroupSaldo->setTitle(falta ? u"Existe um saldo de %1. Selecione a opção desejada:"_s.arg(valor)
                               : u"Existe um valor adicional de %1. Selecione uma categoria para a adição do acréscimo:"_s
                                     .arg(valor));
    RadioParcial->setText(u"Este é um pagamento parcial. Desejo gerar uma nova conta a %1 com o saldo."_s.arg(
        f.IsContaReceber() ? u"receber"_s : u"pagar"_s));
    // Checked even when the radios are hidden for an overpayment, since validation and
    // confirmation look at this state and must then take the category path.
    RadioDesconto->setChecked(true);
    RadioDesconto->setVisible(falta);
    RadioParcial->setVisible(falta);
    // setChecked emits no toggled signal if the radio was already checked, so the frame is enabled
    // explicitly.
    FrameCategoria->SetEnabled(true);
    // Only as tall as what shows.
    resize(width(), minimumSizeHint().height());
}

void TFormSaldoPendentePagamento::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // A partial payment needs no category, so the check applies only to the other choice.
    if (RadioDesconto->isChecked() && FrameCategoria->CategoriaID().isEmpty())
        throw EValidationError(u"Selecione uma categoria"_s, FrameCategoria);
}

void TFormSaldoPendentePagamento::AoConfirmar()
{
    TDmFinanceiro& f = *FFinanceiro;
    if (RadioDesconto->isChecked()) {
        const QString categoria = FrameCategoria->CategoriaID();
        f.LancarAcrescimoDesconto(categoria);
        // Preselected next time; a default already set is the user's and stays.
        if (FCategoriaPadrao.isEmpty())
            GetParamManager().SetParamValue(FParametroCategoriaPadrao, categoria);
    } else {
        // Reached only through RadioParcial, which is shown just for a positive balance.
        f.STATUS_PAGAMENTO->setAsInteger(spParcialGerar);
    }
}
