/*
 * Declares a dialog used through its public fields: DataModule and URIIntegracaoAjuda go in before
 * it is shown, and PessoaID comes out once it is accepted.
 */
#pragma once

#include "forms/ui/FormBaseDialog.h"

class QAction;
class QLabel;
class QPushButton;
class TDmFormaIntegracaoPessoa;
class TGrid;
class TGridTableView;
class TPeriodoFrame;

// The agency's passengers who bought in a period: the person a Forma Turismo import starts from.
class TFormFormaIntegracaoPessoaCon : public TFormBaseDialog
{
    Q_OBJECT

public:
    static inline const QString MensagemNenhumaPessoa = QStringLiteral("Nenhuma pessoa encontrada nesse período.");
    static inline const QString MensagemSelecionePessoa = QStringLiteral("Selecione uma pessoa para ser importada.");

    Q_INVOKABLE explicit TFormFormaIntegracaoPessoaCon(QWidget* parent = nullptr);
    ~TFormFormaIntegracaoPessoaCon() override;

    // Not owned. It must outlive the dialog, whose grid uses its data set until the destructor;
    // showing or searching without it fails an assertion.
    TDmFormaIntegracaoPessoa* DataModule = nullptr;
    // Written only by AoConfirmar, so it stays empty when the dialog is cancelled.
    QString PessoaID;
    // When empty, the help link is hidden as the dialog shows.
    QString URIIntegracaoAjuda;

    void DoAfterShow() override;
    void ValidarEntradas() override;
    void AoConfirmar() override;
    void ActionPesquisarExecute();

    TPeriodoFrame* Periodo() const { return FPeriodo; }
    QPushButton* ButtonPesquisar() const { return FButtonPesquisar; }
    TGrid* Grid() const { return FGrid; }
    TGridTableView* GridView() const { return FGridView; }
    QLabel* LabelAjuda() const { return FLabelAjuda; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPeriodoFrame* FPeriodo = nullptr;
    QAction* FActionPesquisar = nullptr;
    QPushButton* FButtonPesquisar = nullptr;
    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
    QLabel* FLabelAjuda = nullptr;
};
