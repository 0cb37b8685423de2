#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "sales/RegistrosVenda.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QRadioButton;
class TCurrencyEdit;
class TDateEditNulo;
class TDmBaseVendaClient;
class TFrameSelecaoCliente;

enum class TMovimento { mPagar, mReceber };

// A refund of the sale's current product line: value, description, issue date and whether it is
// invoiced later ("Faturar") or becomes a payable or receivable at once. OK hands the refund to
// the caller's callback, whose failure keeps the dialog open.
class TFormAdicionarReembolso : public TFormBaseDialog
{
    Q_OBJECT

public:
    using TNovoReembolso = std::function<void(const TDadosReembolso&)>;
    static inline const QString MensagemValor = QStringLiteral("Valor inválido. Valor deve ser positivo.");
    static inline const QString MensagemEmissao = QStringLiteral("Informe a data de emissão.");
    static inline const QString MensagemFormaPagamento = QStringLiteral("Selecione a forma de pagamento.");

    explicit TFormAdicionarReembolso(QWidget* parent = nullptr);

    // A dialog of that class over the sale, shown modally; whether it closed with OK.
    template <class D> static bool Novo(TDmBaseVendaClient& Venda, TNovoReembolso OnNovoReembolso)
    {
        static_assert(std::is_base_of_v<TFormAdicionarReembolso, D>);
        const std::unique_ptr<D> d(Criar<D>());
        d->FVenda = &Venda;
        d->FOnNovoReembolso = std::move(OnNovoReembolso);
        return d->exec() == QDialog::Accepted;
    }

    virtual QString TituloPessoa() const = 0;
    virtual QString CentroDeCusto() const { return {}; }
    virtual QString PessoaID() const { return {}; }
    TMovimento Movimento() const { return FMovimento; }

    TCurrencyEdit* EditValor() const { return FEditValor; }
    QLineEdit* EditDescricao() const { return FEditDescricao; }
    TDateEditNulo* EditEmissao() const { return FEditEmissao; }
    QGroupBox* GrupoFormaPagamento() const { return FGrupoFormaPagamento; }
    QRadioButton* RadioFaturar() const { return FRadioFaturar; }
    QRadioButton* RadioGerarConta() const { return FRadioGerarConta; }

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;
    void AoConfirmar() override;
    void AtualizarCaptionGerarConta();
    QFormLayout* LayoutFormaPagamento() const { return FLayoutFormaPagamento; }

    TDmBaseVendaClient* FVenda = nullptr;
    TNovoReembolso FOnNovoReembolso;
    TMovimento FMovimento = TMovimento::mPagar;

private:
    TCurrencyEdit* FEditValor = nullptr;
    QLineEdit* FEditDescricao = nullptr;
    TDateEditNulo* FEditEmissao = nullptr;
    QGroupBox* FGrupoFormaPagamento = nullptr;
    QFormLayout* FLayoutFormaPagamento = nullptr;
    QRadioButton* FRadioFaturar = nullptr;
    QRadioButton* FRadioGerarConta = nullptr;
    bool FMostrado = false;
};

// To the client: whom the refund goes to (the sale's passengers and payer) and, when invoiced, a
// cost centre.
class TFormAdicionarReembolsoCliente : public TFormAdicionarReembolso
{
    Q_OBJECT

public:
    static inline const QString MensagemPessoa = QStringLiteral("Selecione uma pessoa.");

    Q_INVOKABLE explicit TFormAdicionarReembolsoCliente(QWidget* parent = nullptr);

    QString TituloPessoa() const override { return QStringLiteral("Cliente"); }
    QString CentroDeCusto() const override;
    QString PessoaID() const override;

    TFrameSelecaoCliente* FramePessoa() const { return FFramePessoa; }
    QLineEdit* EditCentroCusto() const { return FEditCentroCusto; }

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;

private:
    void atualizarCentroCusto();

    TFrameSelecaoCliente* FFramePessoa = nullptr;
    QLineEdit* FEditCentroCusto = nullptr;
    bool FConfigurado = false;
};

// With the line's supplier: paid to it ("Pagar") or received from it ("Receber", the default).
class TFormAdicionarReembolsoFornecedor : public TFormAdicionarReembolso
{
    Q_OBJECT

public:
    static inline const QString MensagemMovimento = QStringLiteral("Selecione um movimento.");

    Q_INVOKABLE explicit TFormAdicionarReembolsoFornecedor(QWidget* parent = nullptr);

    QString TituloPessoa() const override { return QStringLiteral("Fornecedor"); }

    QRadioButton* RadioPagar() const { return FRadioPagar; }
    QRadioButton* RadioReceber() const { return FRadioReceber; }

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;

private:
    void movimentoAlterado();

    QRadioButton* FRadioPagar = nullptr;
    QRadioButton* FRadioReceber = nullptr;
    bool FConfigurado = false;
};
