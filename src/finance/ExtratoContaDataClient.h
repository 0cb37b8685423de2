#pragma once

#include "data/CustomDataModule.h"

#include <QDate>
#include <QString>

#include <functional>

class TDmConta;
class TDmFinanceiro;
class TDmFinanceiroContaMovimento;
class TField;

// The statement of one account over a period (provider "dspExtratoConta"): the movements of the
// entries and the transfers, day by day, each day followed by a balance row (FECHADO set, VALOR the
// balance at the end of the day, FECHADO "1" while the cash day is closed). From a balance row the
// account's cash day is closed or reopened; the movements of entries can be moved a day back or
// forth; an entry's movement or a transfer can be deleted.
class TDmExtratoConta : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoFecharCaixa = "{7A47BE4D-A2FD-405D-B6F1-E7A61B91A71A}";
    static constexpr const char* PermissaoReabrirCaixa = "{A3E715C7-5F43-44A9-942F-62F4D611BCF5}";

    Q_INVOKABLE explicit TDmExtratoConta(QObject* owner = nullptr);
    ~TDmExtratoConta() override;

    void AdicionarCondicoes(const QString& ContaID, const QDate& DataInicio, const QDate& DataFim);

    // On the current balance row.
    void FecharCaixa(const QString& ContaID);
    void ReabrirCaixa(const QString& ContaID);
    // Every row of the dataset (the caller narrows it to the selection); one save of the entries.
    void MoverParaDiaAnterior();
    void MoverParaProximoDia();
    // The current row's entry (its settlement removed) or transfer; true when the server took it.
    bool ExcluirFinanceiro();
    bool ExcluirTransferencia();

    bool IsSaldo() const;
    bool IsTransferencia() const;
    void RastrearEventoDataMovimentacaoAtualizada(bool DiaAnterior);

    // Usage events, user and company analytics events; to the analytics unless replaced.
    std::function<void(const QString& Evento, const QString& Descricao, int Quantidade)> RegistrarEvento;
    std::function<void(const QString& Evento)> RegistrarEventoUsuario;
    std::function<void(const QString& Evento, const QString& EmpresaID)> RegistrarEventoEmpresa;
    // Today on the application server.
    std::function<QDate()> DataServidor;

    TDmConta* Conta() const { return FConta; }
    TDmConta* ContaLookup() const { return FContaLookup; }
    TDmFinanceiroContaMovimento* Movimentacoes() const { return FMovimentacoes; }
    TDmFinanceiro* Financeiro() const { return FFinanceiro; }

    TQueryDataSet* cdsExtratoConta = nullptr;
    TField *FECHADO, *DATA, *CONTA_MOVIMENTO_ID, *FINANCEIRO_ID, *NUMERO, *DESCRICAO, *DOCUMENTO, *PESSOA_NOME,
        *PESSOA_DOCUMENTO, *CPFCNPJ, *INFORMACOES, *VALOR, *MOEDA, *BANCO, *CHEQUE, *CARTAO_OPERADORA, *CARTAO_FINAL,
        *BOLETO_NUMERO, *ID, *CARTAO_PASSAGEM;

private:
    void calcularCampos();
    void mover(int Dias);
    void refreshSemControles();
    // Writes the account's closing date with full access; true when the server took it.
    bool gravarFechamento(const QString& ContaID, const QDate& Data);

    TDmConta* FConta = nullptr;
    TDmConta* FContaLookup = nullptr;
    TDmFinanceiroContaMovimento* FMovimentacoes = nullptr;
    TDmFinanceiro* FFinanceiro = nullptr;
};
