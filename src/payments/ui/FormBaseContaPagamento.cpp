/*
 * Builds the payment form's group around one money editor, ties that editor to the movement's
 * VALOR_ABSOLUTO once a data module is set, and refuses an amount that is not above zero. Derived
 * forms can redirect which editor is checked and which control the refusal points at.
 */
#include "payments/ui/FormBaseContaPagamento.h"

#include "data/ValidationError.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormBaseContaPagamento::TFormBaseContaPagamento(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormBaseContaPagamento"_s);
    setWindowTitle(u"Pagamento"_s);
    SetMostrarExcluirRestaurar(false);
    cxButtonConfiguracoesRodape()->hide();
    FGrupo = new QGroupBox(u"Dados da Movimentação:"_s, dxLayoutControlDetalhes());
    FGrupo->setObjectName(u"GrupoDadosMovimentacao"_s);
    FLayout = new QFormLayout(FGrupo);
    FEditValor = new TCurrencyEdit(FGrupo);
    FEditValor->setObjectName(u"EditValor"_s);
    FEditValor->setFormato(TFormatoNumero::Moeda());
    FLayout->addRow(u"&Valor:"_s, FEditValor);
    LayoutDetalhes()->addRow(FGrupo);
}

void TFormBaseContaPagamento::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    // A data module set again finds the editor bound and adds no second binding.
    if (!TDataBinding::De(FEditValor))
        new TDataBinding(FEditValor, DataSource(), u"VALOR_ABSOLUTO"_s);
}

QWidget* TFormBaseContaPagamento::ControleValorValidacao() const { return EditValorValidacao(); }

void TFormBaseContaPagamento::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    TCurrencyEdit* edit = EditValorValidacao();
    const TDataBinding* vinculo = TDataBinding::De(edit);
    const TField* campo = vinculo ? vinculo->Field() : nullptr;
    // The bound field decides; the editor's own value counts only when no field is bound. Zero and
    // negative amounts are both refused.
    const Currency valor = campo ? campo->AsCurrency() : edit->value();
    if (valor <= Currency())
        throw EValidationError(MensagemValorZero, ControleValorValidacao());
}
