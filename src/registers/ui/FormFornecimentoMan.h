#pragma once

#include "registers/ui/FormCustomFornecimentoRepresentacao.h"

class QCheckBox;
class QLineEdit;
class TDmFornecedorClient;
class TGrid;
class TGridTableView;

// "Fornecimento": a supply of a product with its commission terms, its description, the Lei
// Kandir refund (products that carry the retention) and its representatives, who are added by
// picking a person and edited by a double click.
class TFormFornecimentoMan : public TFormCustomFornecimentoRepresentacao
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFornecimentoMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    QLineEdit* EditDescricao() const { return FEditDescricao; }
    QCheckBox* CheckRestituiLeiKandir() const { return FCheckRestituiLeiKandir; }
    bool RestituiLeiKandirVisivel() const;
    TFrameSelecaoCliente* FrameAdicionarRepresentante() const { return FFrameRepresentante; }
    TGridTableView* GridViewRepresentantes() const { return FGridViewRepresentantes; }
    // A representation of the person, completed in its own form; the picker is cleared after.
    void AdicionarRepresentante(const QString& PessoaID);
    void EditarRepresentante();

protected:
    QString CampoPessoaID() const override { return QStringLiteral("FORNECEDOR_ID"); }
    QString CampoPessoaNome() const override { return QStringLiteral("NOME"); }
    void IniciarEdicao() override;
    void IniciarInclusao() override;

private:
    void prepararDetalhes();

    TDmFornecedorClient* FFornecedor = nullptr;
    QLineEdit* FEditDescricao = nullptr;
    QCheckBox* FCheckRestituiLeiKandir = nullptr;
    TFrameSelecaoCliente* FFrameRepresentante = nullptr;
    TGrid* FGridRepresentantes = nullptr;
    TGridTableView* FGridViewRepresentantes = nullptr;
};
