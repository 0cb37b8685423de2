#pragma once

#include "finance/CobrancaConsts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDmFinanceiro;
class TRelatorio;

// Boletos, carnês and cheques of finance entries are made by the billing library, above this
// one. It registers in TAppRegistry a QObject class named TCobrancaBoleto implementing
// ICobrancaBoletoFinanceiro and one named TImpressaoCheque implementing IImpressaoChequeFinanceiro,
// each with a Q_INVOKABLE constructor taking the owner (QObject*).
class ICobrancaBoletoFinanceiro
{
public:
    static constexpr const char* NomeClasse = "TCobrancaBoleto";
    virtual ~ICobrancaBoletoFinanceiro() = default;
    // Before GerarBoletos: the module holding the entries and the kind.
    virtual void Configurar(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo) = 0;
    // Issues the boletos of those entry ids; true when one was issued for the first time.
    virtual bool GerarBoletos(const QStringList& KeyList) = 0;
    // The preview of what GerarBoletos made, from which the user prints.
    virtual void Visualizar() = 0;
    // The prepared pages of what GerarBoletos made, handed to Adicionar (a sale's print bundle);
    // a billing that cannot prepare them refuses.
    virtual void Preparar(const std::function<void(TRelatorio* Relatorio)>& Adicionar);
    // What GerarBoletos made, written as a PDF file (the attachment of an e-mail); a billing that
    // cannot export refuses.
    virtual void Exportar(const QString& Arquivo);
};

class IImpressaoChequeFinanceiro
{
public:
    static constexpr const char* NomeClasse = "TImpressaoCheque";

    virtual ~IImpressaoChequeFinanceiro() = default;
    virtual void SetFinanceiro(TDmFinanceiro* Financeiro) = 0;
    // One cheque per entry of the module's entry dataset, printed.
    virtual void ImprimirMultiplos() = 0;
    // The cheque of the module's current entry, printed; a printer that cannot refuses.
    virtual void Imprimir();
};

QObject* CriarDocumentoCobrancaPorNome(const char* NomeClasse, QObject* Owner);
[[noreturn]] void RecusarDocumentoCobranca(const char* NomeClasse);

// A new instance of the class registered under I::NomeClasse, owned by Owner (QObject parent);
// raises EValidationError when none is registered or it does not implement I.
template<class I>
I* CriarDocumentoCobranca(QObject* Owner)
{
    QObject* o = CriarDocumentoCobrancaPorNome(I::NomeClasse, Owner);
    I* i = dynamic_cast<I*>(o);
    if (!i) {
        delete o;
        RecusarDocumentoCobranca(I::NomeClasse);
    }
    return i;
}
