#pragma once

#include "data/CustomDataModule.h"

#include <QDate>
#include <QVariant>

class TField;

// One stored card between screens. The number and the security code live only in memory.
struct TCartao
{
    QString Numero;
    QString Nome;
    QString Operadora;
    QVariant Validade; // a QDate, or null
    QString CodigoSeguranca;
    QString CartaoPassagem;
};

// A person's stored payment cards (provider "dspCartaoCredito"). Creating, viewing, editing and
// removing a card each need their permission (the server refuses the saves as well); a new card
// must not be expired. Card numbers are held only in the dataset and the records handed out:
// never logged, shown whole or written to a local file. A security code (CVV) is never sent to
// the server: only the debit-authorisation print fills it, in memory, for that print.
class TDmCartaoCredito : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCartaoCredito(QObject* owner = nullptr);

    void AbrirTodosCartoesPessoa(const QString& PessoaID);
    // The person's cards whose expiry month has not passed.
    void AbrirCartoesAtivosPessoa(const QString& PessoaID);
    // The open card of that whole number, else the first (in order) ending in the same four
    // characters; empty when none. The current row stays where it was.
    QString CartaoIDPorNumeroCartao(const QString& Numero);
    TCartao CartaoAtual() const;
    // The last day of the month of VALIDADE (null date when VALIDADE is null).
    QDate CalcularValidade() const;
    bool Vencido() const;
    // The same rule for any expiry and day.
    static bool Vencido(const QDate& Validade, const QDate& Hoje);
    // A number of digits only (blanks and dashes aside), long enough to be a whole card number.
    static bool NumeroCompleto(const QString& Numero);

    // Set by the debit-authorisation print while it uses the dataset as a local table (it
    // never applies it): insert and post need no permission then; deleting always does.
    bool ImprimindoAutorizacaoDebito() const { return FImprimindoAutorizacaoDebito; }
    void setImprimindoAutorizacaoDebito(bool v) { FImprimindoAutorizacaoDebito = v; }

    // Today's date for the expiry rules; the system date unless set (tests).
    std::function<QDate()> Hoje;

    TQueryDataSet* cdsCartaoCredito = nullptr;
    TField *ID, *NOME, *NUMERO, *VALIDADE, *OPERADORA, *PESSOA_ID, *CVV, *CARTAO_PASSAGEM;

private:
    QDate hoje() const;
    void verificarPermissao(const char* Permissao);

    QString FPessoaID;
    bool FImprimindoAutorizacaoDebito = false;
};
