#pragma once

#include "finance/PontosRetorno.h"
#include "finance/SaldoPendenteFaturaIntf.h"

#include <QObject>

#include <memory>

class TDmFaturaItemClient;
class TDmFinanceiro;
class TFaturaCategorias;

// An invoice settled in part: it closes with what was paid and whatever was not paid goes into a
// new invoice of the same person — the items the payment does not cover or, when every item is
// zero, copies of them with the invoice's lines scaled to the balance. One save; a refused save
// leaves the entry as the user posted it and raises the server's reason.
class TSaldoPendenteFatura : public QObject, public ISaldoPendenteFatura
{
    Q_OBJECT

public:
    static constexpr const char* MensagemFalhaGravacao = "Não foi possível gravar o saldo pendente da fatura.";

    Q_INVOKABLE explicit TSaldoPendenteFatura(QObject* owner = nullptr);
    ~TSaldoPendenteFatura() override;

    static void Executar(TDmFinanceiro& Financeiro);
    void Lancar(TDmFinanceiro& Financeiro) override { Executar(Financeiro); }

private:
    void iniciar(TDmFinanceiro& Financeiro);
    void executar();
    void lerCategorias();
    void liberarItensNaoPagos();
    void fecharFatura();
    void novaFatura();
    void vincularItensNovaFatura();
    void gravar();
    void marcarPontoDeRetorno();
    void desfazer();

    TDmFinanceiro* FFinanceiro = nullptr;
    TDmFaturaItemClient* FItens = nullptr;
    std::unique_ptr<TFaturaCategorias> FCategorias;
    TPontosRetorno FPontosRetorno;
};
