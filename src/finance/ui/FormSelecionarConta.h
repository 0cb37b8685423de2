#pragma once

#include "finance/TipoConta.h"
#include "forms/ui/FormBaseDialog.h"

#include <QStringList>

class QLabel;
class TDisplayEmptyLookupComboBox;
class TQueryDataSet;

// Whether the account dialog may end without an account.
enum class TSelecaoConta { scSelecaoContaObrigatoria, scPermitirContaEmBranco };

// "Selecione uma conta...": one account of some companies and kind (a credit card for
// tcCartaoCredito); the chosen key goes to ContaCobrancaID for billing accounts, else ContaID.
class TFormSelecionarConta : public TFormBaseDialog
{
    Q_OBJECT

public:
    TFormSelecionarConta(QWidget* Owner, TSelecaoConta Selecao, const QStringList& Empresas, TTipoConta Tipo);
    // Over a list of accounts of the caller's; a choice is required.
    TFormSelecionarConta(QWidget* Owner, TTipoConta Tipo, TQueryDataSet* Contas);

    QString ContaID() const { return FContaID; }
    QString ContaCobrancaID() const { return FContaCobrancaID; }
    TDisplayEmptyLookupComboBox* ComboConta() const { return FComboConta; }
    QLabel* LabelConta() const { return FLabelConta; }

    void ValidarEntradas() override;

private:
    void criar();

    TTipoConta FTipoConta;
    TSelecaoConta FSelecaoConta = TSelecaoConta::scSelecaoContaObrigatoria;
    QString FContaID;
    QString FContaCobrancaID;
    TDisplayEmptyLookupComboBox* FComboConta = nullptr;
    QLabel* FLabelConta = nullptr;
};
