#pragma once

#include "data/CustomDataModule.h"

class TField;

// The payment methods (provider "dspFormaPagamento"): the system's own ones, which the finance
// code compares by id and nobody changes, and the company's; shared through the lookup registry.
class TDmFormaPagamento : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDFormaPagamento = "{79D3FAA1-1F63-4076-87E6-97AE68A128DB}";
    static constexpr const char* PermissaoExcluirComVinculo = "{B607A3A1-CE22-46E3-BDC6-310F045098C9}";

    // The system's methods.
    static constexpr const char* Dinheiro = "fc9f5c65-71b2-4bab-ba56-aee44fe6d998";
    static constexpr const char* Cheque = "253484f0-ebce-4db0-ac21-7e221cd49a2b";
    static constexpr const char* CartaoCredito = "348e3bd9-7e6a-47cf-a387-8e685996a56f";
    static constexpr const char* CartaoDebito = "e5c1751f-2c6f-4969-826d-ff0c0e1c9b7e";
    static constexpr const char* Boleto = "f8e5441d-2082-4f3f-a507-38d6ad031654";
    // A deposit, and the incoming half of a transfer.
    static constexpr const char* Deposito = "9d850486-8d76-4b2e-8024-f9e704d9afd1";
    // The outgoing half of a transfer.
    static constexpr const char* TransferenciaSaida = "6941cea7-3cef-4d7f-8341-89e01af27dec";
    static constexpr const char* Credito = "141832eb-8852-492a-a625-3a676912933b";
    // Other means, paid to the supplier.
    static constexpr const char* OutrosFornecedor = "dc944cc7-9bc3-40a3-b3d6-237c61e72d70";

    Q_INVOKABLE explicit TDmFormaPagamento(QObject* owner = nullptr);

    // "Não é possível %s formas de pagamento do tipo sistema." with Acao ("Editar", "Excluir").
    static QString MensagemSistema(const QString& Acao);

    // Inserts and posts a method of the company with that id and name.
    void AdicionarFormaPagamento(const QString& ID, const QString& Descricao);
    void ConfigUnificacao(TDadosUnificacao& Dados) override;
    void OpenLookups() override;

    TQueryDataSet* cds = nullptr;
    TField *FORMA_PAGAMENTO_ID, *NOME, *SISTEMA, *USO_INTERNO;

private:
    void recusarSistema(const QString& Acao);
};
