#pragma once

#include "imports/DmBaseIntegracaoAereo.h"
#include "suppliers/LeitorForma.h"

#include <QHash>
#include <QVariant>

#include <optional>

class TDmFormaIntegracaoPessoa;
class TDmPessoaIntegracaoDataClient;

// The import of a tour-operator passenger's trip: the passenger's trips are the found sales,
// whatever the period; the chosen one becomes a package product of the sale with its passenger,
// the supplier of the configuration, the trip's dates and the card payments of its check-in. The
// sale's payer is the trip's, registered or completed by CPF.
class TDmFormaIntegracao : public TDmBaseIntegracaoAereo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFormaIntegracao(QObject* owner = nullptr);
    ~TDmFormaIntegracao() override;

    // The passenger (the service's id) whose trips are listed and imported.
    QString FormaTurismoPessoaID;

    TDmFormaIntegracaoPessoa* Pessoas() const { return FPessoa; }
    void ConsultarWebService();

protected:
    void ImportarPagamentos() override;
    QString ObterProdutoID() override;
    void VincularFornecedorRepresentante() override {}
    void DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim) override;
    void DoImportar() override;
    void CarregarProdutos() override;
    void DoVincularPassageiros() override;

    virtual QString ObterJsonPagamentos();
    virtual QString ObterJsonViagens();
    virtual QVariant ObterPagante();
    virtual QVariant ObterPassageiro();
    virtual QString ObterNomePassageiro();

private:
    void PreencherVendas();
    void PreencherPassageiro(const Forma::TViagem& Viagem);

    QHash<QString, Forma::TViagem> FViagens;
    std::optional<Forma::TResultViagem> FResultViagem;
    std::optional<Forma::TResultPagamento> FResultPagamento;
    int FCheckin = 0;
    TDmFormaIntegracaoPessoa* FPessoa = nullptr;
    TDmPessoaIntegracaoDataClient* FVinculos = nullptr;
};
