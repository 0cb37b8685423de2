#pragma once

#include "data/CustomDataModule.h"

#include <functional>

class TField;

// The representatives of a supply (provider "dspRepresentante"): intermediaries with their own
// commission terms. A detail of the supplies (TDmFornecedorClient), linked by FORNECIMENTO_ID.
class TDmRepresentanteClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmRepresentanteClient(QObject* owner = nullptr);

    // A new representation of the person, not posted; returns its id.
    QString Adicionar(const QString& PessoaID);
    bool Localizar(const QString& PessoaID);
    // Empty when the dataset is closed or the person does not represent the supply.
    QString RepresentacaoIDPorPessoa(const QString& PessoaID);
    bool IsTipoComissaoPercentual() const;
    bool IsTipoComissaoValor() const;
    void SetOnValidarEdicaoProduto(std::function<void()> Proc) { FOnValidarEdicaoProduto = std::move(Proc); }

    TQueryDataSet* cdsRepresentante = nullptr;
    TField *REPRESENTACAO_ID, *FORNECIMENTO_ID, *REPRESENTANTE_ID, *NOME, *PERCENTUAL_COMISSAO, *VALOR_COMISSAO,
        *PERCENTUAL_OVER, *OVER_SOBRE, *TIPO_COMISSAO, *PERCENTUAL_TAXA_CC_DU, *PERCENTUAL_TAXA_CC_RAV;

private:
    std::function<void()> FOnValidarEdicaoProduto;
};
