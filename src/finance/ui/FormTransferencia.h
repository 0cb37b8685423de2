#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QString>

class QLineEdit;
class QPushButton;
class TCurrencyEdit;
class TDateEditNulo;
class TDmFinanceiroContaMovimento;
class TDmLogClient;
class TGrid;
class TGridTableView;
class TLookupComboBox;

// "Transferência entre contas": money moved from one account to another, as two movements. New
// from the menu; an existing one (given by either movement) is changed or deleted, and its change
// log shown to users who may see it. OK saves; the dialog closes only once the server took it.
class TFormTransferencia : public TFormBaseDialog
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDTransferencia = "{B906F734-15F2-4821-8BD9-C0DD9296729D}";
    static constexpr const char* PermissaoVisualizarLog = "{73360D5D-6397-41EA-9D93-3E6EDC1A92CB}";

    Q_INVOKABLE explicit TFormTransferencia(QWidget* parent = nullptr);
    ~TFormTransferencia() override;

    // The transfer of the movement, shown modally; true when it was saved or deleted.
    static bool Editar(const QString& MovimentoID);

    void Carregar(const QString& MovimentoID);
    void ValidarEntradas() override;
    // The question, then the deletion; the dialog closes only when the server took it.
    bool Excluir();
    // The log page's rows (the transfer's, or none for a new one).
    void CarregarLog();

    bool Editando() const { return FEditando; }
    bool Transferido() const { return FTransferido; }
    TDmFinanceiroContaMovimento* Movimentacoes() const { return FMovimentacoes; }
    TDmLogClient* Log() const { return FLog; }
    QWidget* TabLog() const { return FTabLog; }
    // The page "Log" is offered.
    bool LogVisivel() const;

    TDateEditNulo* EditData = nullptr;
    TLookupComboBox* ComboContaOrigem = nullptr;
    TLookupComboBox* ComboContaDestino = nullptr;
    QLineEdit* EditDescricao = nullptr;
    QLineEdit* EditCheque = nullptr;
    TCurrencyEdit* EditValor = nullptr;
    QPushButton* ButtonExcluir = nullptr;
    TGrid* GridLog = nullptr;
    TGridTableView* GridViewLog = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void configurarPaginas();

    TDmFinanceiroContaMovimento* FMovimentacoes = nullptr;
    TDmLogClient* FLog = nullptr;
    QWidget* FTabLog = nullptr;
    bool FEditando = false;
    bool FTransferido = false;
    bool FLogCarregado = false;
    QString FMovimentoOrigemID;
    QString FMovimentoDestinoID;
};
