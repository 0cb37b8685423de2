/*
 * Asks for one account and keeps its key for the caller to read once the dialog is done. Both
 * constructors build the controls in criar and then fill the combo, from companies and a kind or
 * from a dataset handed in. ValidarEntradas turns the choice into a stored key or refuses it.
 */
#include "finance/ui/FormSelecionarConta.h"

#include "data/ValidationError.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "forms/ui/LookupComboBox.h"

#include <QFormLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TFormSelecionarConta::TFormSelecionarConta(QWidget* Owner, TSelecaoConta Selecao, const QStringList& Empresas,
                                           TTipoConta Tipo)
    : TFormBaseDialog(Owner), FTipoConta(Tipo), FSelecaoConta(Selecao)
{
    // Comes first because it creates the FComboConta that the next call fills; FTipoConta is
    // already set, and criar picks its captions by it.
    criar();
    TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresas(FComboConta, Tipo, ocComboListaFixa, Empresas);
}

TFormSelecionarConta::TFormSelecionarConta(QWidget* Owner, TTipoConta Tipo, TQueryDataSet* Contas)
    : TFormBaseDialog(Owner), FTipoConta(Tipo)
{
    criar();
    TConfiguradorLookupComboBox::Executar(FComboConta, Contas, ocComboListaFixa | ocExibirItemTodas);
}

void TFormSelecionarConta::criar()
{
    setObjectName(u"FormSelecionarConta"_s);
    const bool cartao = FTipoConta == TTipoConta::tcCartaoCredito;
    setWindowTitle(cartao ? u"Selecione um cartão de crédito."_s : u"Selecione uma conta..."_s);
    FComboConta = new TDisplayEmptyLookupComboBox(TabDetalhes());
    FComboConta->setObjectName(u"ComboConta"_s);
    FComboConta->setMinimumWidth(Escalar(260));
    FLabelConta = new QLabel(cartao ? u"Cartão de crédito:"_s : u"Conta:"_s, TabDetalhes());
    FLabelConta->setBuddy(FComboConta);
    LayoutDetalhes()->addRow(FLabelConta, FComboConta);
    resize(Escalar(400), Escalar(120));
}

void TFormSelecionarConta::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    const QString chave = FComboConta->Value().isNull() ? QString() : FComboConta->Value().toString();
    if (chave.isEmpty() && FSelecaoConta == TSelecaoConta::scSelecaoContaObrigatoria)
        throw EValidationError(FTipoConta == TTipoConta::tcCartaoCredito ? u"Selecione um cartão de crédito."_s
                                                                         : u"Selecione uma conta."_s,
                               FComboConta);
    // Where a blank account is permitted, the empty key is stored too. A tcContaBoleto choice with
    // key "7" gives ContaCobrancaID "7" and leaves ContaID empty.
    if (FTipoConta == TTipoConta::tcContaBoleto)
        FContaCobrancaID = chave;
    else
        FContaID = chave;
}
