#pragma once

#include "payments/FaturaAvulsa.h"
#include "payments/ui/FormVendaPagamentoFornecedor.h"

class QRadioButton;
class TGridColumn;

// "Gerar Fatura": what an ad-hoc payment to a supplier covers, the products' balance, the
// balance plus revenues or a down payment typed by hand, each product paid or received.
class TFormVendaFaturaFornecedor : public TFormVendaPagamentoFornecedor
{
    Q_OBJECT

public:
    static inline const QString HintValorTotal =
        QStringLiteral("(Saldo + Taxa DU + Taxa RAV + Comissão + Over) - (Desconto DU + Desconto RAV)");
    static inline const QString EventoUso = QStringLiteral("Pagamento avulso ao fornecedor");

    Q_INVOKABLE explicit TFormVendaFaturaFornecedor(QWidget* parent = nullptr);
    ~TFormVendaFaturaFornecedor() override;

    // What the sale editor hands to the ad-hoc supplier invoice: the form over the module for that
    // product line (or the current supplier item's person without one), the option to start
    // with and the caption of the command; true when closed with OK.
    static TFuncEditarItens FuncaoEditarItens(const QString& Caption);

    void ConfigurarGrid() override;

    QString FProdutoIDSelecionar;
    TOpcaoGerar FTipo = TOpcaoGerar::ogSaldo;

    QRadioButton* RadioSaldo() const { return FRadioSaldo; }
    QRadioButton* RadioSaldoReceitas() const { return FRadioSaldoReceitas; }
    QRadioButton* RadioSinal() const { return FRadioSinal; }
    QLabel* LabelAjuda() const { return FLabelAjuda; }
    TGridColumn* ColunaMovimento() const;
    TOpcaoGerar OpcaoSelecionada() const;
    static QString TextoOpcao(TOpcaoGerar Opcao);

protected:
    void showEvent(QShowEvent* event) override;
    void DoAfterShow() override;
    void RegistrarEvento() override;

private:
    void opcaoAlterada(TOpcaoGerar Opcao);
    void aplicarEdicaoMovimento();
    TDmVendaPagamentoFornecedor* fornecedor() const;

    QRadioButton* FRadioSaldo = nullptr;
    QRadioButton* FRadioSaldoReceitas = nullptr;
    QRadioButton* FRadioSinal = nullptr;
    QLabel* FLabelAjuda = nullptr;
    bool FMostrado = false;
};
