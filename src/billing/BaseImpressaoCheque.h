#pragma once

#include "finance/DocumentosCobrancaIntf.h"
#include "platform/Currency.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDmCheque;
class TDmFinanceiro;

// Pays payable entries by one cheque: the cheque filled in its form, each entry settled today
// with a movement of its own final value on the cheque's account (payment method cheque, the
// cheque's number and date), one save for all, then the print. The print settings are checked
// before anything is settled; a print that fails after the save is offered again.
class TBaseImpressaoCheque : public QObject, public IImpressaoChequeFinanceiro
{
    Q_OBJECT

public:
    explicit TBaseImpressaoCheque(QObject* owner = nullptr);
    ~TBaseImpressaoCheque() override;

    void SetFinanceiro(TDmFinanceiro* Financeiro) override { FFinanceiro = Financeiro; }
    // The module's current entry.
    void Imprimir() override;
    // Every entry of the module's entry dataset.
    void ImprimirMultiplos() override;

    TDmCheque& Cheque() const { return *FCheque; }
    const Currency& Valor() const { return FValor; }
    const QStringList& Empresas() const { return FEmpresas; }
    const QStringList& Favorecidos() const { return FFavorecidos; }

    // What the printing asks of the screens, installed by the billing screens: the cheque form
    // (true when confirmed), a message box, and a yes/no question with the reason it is asked.
    static inline std::function<bool(TDmCheque& Cheque)> OnEditarCheque;
    static inline std::function<void(const QString& Mensagem, const QString& Titulo)> OnInformar;
    static inline std::function<bool(const QString& Pergunta, const QString& Motivo)> OnPerguntar;

protected:
    // Prints the cheque row; raises what kept it from printing.
    virtual void ImprimirCheque() = 0;
    // The cheque form over the module; true when the user confirmed.
    virtual bool EditarCheque() = 0;
    // The print settings, before anything is settled: raises what would keep the cheque from
    // printing. ValidarCheque runs once the cheque is filled.
    virtual void ValidarImpressao() {}
    virtual void ValidarCheque() {}

    TDmFinanceiro& Financeiro() const;

private:
    void reiniciar();
    void coletar();
    void prepararCheque();
    void liquidar();
    void gravar();
    void cancelarAlteracoes();
    void imprimirAteConseguir();

    QStringList FEmpresas;
    std::unique_ptr<TDmCheque> FCheque;
    TDmFinanceiro* FFinanceiro = nullptr;
    Currency FValor;
    QStringList FFavorecidos;
};
