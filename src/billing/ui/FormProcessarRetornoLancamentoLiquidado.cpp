/*
 * Asks the user what to do with a paid title whose receivable is already settled. The constructor
 * copies the title number, the person and both amounts from the data module into plain labels, so
 * the dialog keeps showing the record that was current when it was built. Opcao() then turns the
 * dialog result and the checked radio button into one answer.
 */
#include "billing/ui/FormProcessarRetornoLancamentoLiquidado.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/IEntityModule.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"

#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormProcessarRetornoLancamentoLiquidado::TFormProcessarRetornoLancamentoLiquidado(TDmProcessarRetorno& DM,
                                                                                   QWidget* parent)
    : TFormBaseDialog(parent), FDM(DM)
{
    setObjectName(u"FormProcessarRetornoLancamentoLiquidado"_s);
    setWindowTitle(u"Selecione uma opção"_s);
    TDmFinanceiro& f = DM.Financeiro();
    QFormLayout* l = LayoutDetalhes();
    auto* texto = new QLabel(u"O seguinte título que encontra-se no retorno já está liquidado no sistema:"_s);
    texto->setWordWrap(true);
    l->addRow(texto);
    const auto moeda = [](Currency v) { return v.toString(2, u','); };
    l->addRow(u"Boleto Nº:"_s, new QLabel(f.BOLETO_NUMERO->AsString()));
    l->addRow(u"Pessoa:"_s, new QLabel(f.PESSOA_NOME->AsString()));
    l->addRow(u"Valor:"_s, new QLabel(moeda(f.VALOR_FINAL->AsCurrency())));
    auto* retorno = new QLabel(u"Valor:"_s);
    retorno->setObjectName(u"LabelValorRetorno"_s);
    // Both amount rows are captioned "Valor:". The row above holds the receivable's value in the
    // system; this one holds the amount credited by the return.
    l->addRow(retorno, new QLabel(moeda(DM.ValorCredito->AsCurrency())));
    LabelVisualizar = new QLabel(u"<a href=\"#\">Visualizar Título</a>"_s);
    LabelVisualizar->setObjectName(u"LabelVisualizarTitulo"_s);
    // Read now and captured by value, so the link keeps pointing at this title even if the data
    // module moves to another record.
    const QString id = f.FINANCEIRO_ID->AsString();
    connect(LabelVisualizar, &QLabel::linkActivated, this, [this, id] {
        ExecutarTratandoExcecao(this, [id] {
            if (OnVisualizarTitulo) {
                OnVisualizarTitulo(id);
                return;
            }
            // If the module is not found or does not implement IEntityModule, the cast gives null
            // and the click does nothing.
            if (auto* m = dynamic_cast<IEntityModule*>(
                    ModuleManager().FindModule(QString::fromLatin1(TDmFinanceiro::ModuleIDFinanceiro))))
                m->Visualizar(id);
        });
    });
    l->addRow(LabelVisualizar);
    l->addRow(new QLabel(u"O que você deseja fazer?"_s));
    RadioCorrigir = new QRadioButton(u"Atualizar os dados liquidação atual utilizando as informações do retorno"_s);
    RadioCorrigir->setObjectName(u"RadioCorrigir"_s);
    RadioAdicionar = new QRadioButton(u"Adicionar um novo recebimento (Recebimento duplicado)"_s);
    RadioAdicionar->setObjectName(u"RadioAdicionar"_s);
    RadioIgnorar = new QRadioButton(u"Ignorar este e os demais títulos já liquidados"_s);
    RadioIgnorar->setObjectName(u"RadioIgnorar"_s);
    for (QRadioButton* r : {RadioCorrigir, RadioAdicionar, RadioIgnorar})
        l->addRow(r);
    // Starting with one button checked, and with the three exclusive among themselves, lets
    // Opcao() treat the correction as what remains after testing the other two.
    RadioCorrigir->setChecked(true);
}

TOpcaoUsuarioRetorno TFormProcessarRetornoLancamentoLiquidado::Opcao() const
{
    // The result is Rejected until the dialog is accepted, so the checked button counts for
    // nothing before that.
    if (result() != QDialog::Accepted)
        return TOpcaoUsuarioRetorno::ouCancelar;
    if (RadioAdicionar->isChecked())
        return TOpcaoUsuarioRetorno::ouAdicionar;
    if (RadioIgnorar->isChecked())
        return TOpcaoUsuarioRetorno::ouIgnorar;
    return TOpcaoUsuarioRetorno::ouCorrigir;
}
