#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QLabel;
class TCurrencyEdit;
class TFrameSelecaoCliente;
class TImageComboBox;

// What the editors of a supply and of a representation share: the person and the commission
// terms. "Comissão %:" shows only for a percentage commission, "Valor Comissão:" only for a fixed
// value.
class TFormCustomFornecimentoRepresentacao : public TFormBaseEditDx
{
    Q_OBJECT

public:
    explicit TFormCustomFornecimentoRepresentacao(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    TFrameSelecaoCliente* FramePessoa() const { return FFramePessoa; }
    TImageComboBox* ComboTipoComissao() const { return FComboTipoComissao; }
    TCurrencyEdit* EditPercentualComissao() const { return FEditPercentualComissao; }
    TCurrencyEdit* EditValorComissao() const { return FEditValorComissao; }
    TCurrencyEdit* EditPercentualOver() const { return FEditPercentualOver; }
    TCurrencyEdit* EditOverSobre() const { return FEditOverSobre; }
    TCurrencyEdit* EditTaxaCCDU() const { return FEditTaxaCCDU; }
    TCurrencyEdit* EditTaxaCCRAV() const { return FEditTaxaCCRAV; }
    bool ComissaoPercentualVisivel() const;
    bool ValorComissaoVisivel() const;
    // The commission rows as the combo says.
    void AtualizarTipoComissao();

protected:
    // The person's id and name fields of the edited dataset.
    virtual QString CampoPessoaID() const = 0;
    virtual QString CampoPessoaNome() const = 0;
    void ValidarEntradas() override;
    void IniciarEdicao() override;
    void IniciarInclusao() override;

private:
    void lerTipoComissao();

    TFrameSelecaoCliente* FFramePessoa = nullptr;
    TImageComboBox* FComboTipoComissao = nullptr;
    TCurrencyEdit *FEditPercentualComissao = nullptr, *FEditValorComissao = nullptr, *FEditPercentualOver = nullptr,
                  *FEditOverSobre = nullptr, *FEditTaxaCCDU = nullptr, *FEditTaxaCCRAV = nullptr;
    bool FLendoTipo = false;
};
