#pragma once

#include "billing/cobranca/ContaCorrente.h"

// What one bank's published bar-code layout gives: its free field, its "nosso número" with the
// check digit, and what its account editor shows. The codes of the banks the engine issues for:
// 001, 033, 085, 104, 748.
class TBancoCobranca
{
public:
    virtual ~TBancoCobranca() = default;

    // The bank of a three-digit code; null for one the engine does not issue for.
    static const TBancoCobranca* Obter(const QString& Codigo);

    virtual QString Nome() const = 0;
    virtual QString LocalPagamento() const;
    virtual TLegendaConfiguracao Legenda(int Indice) const = 0;
    virtual std::vector<TTipoDocumentoCobranca> TiposDocumento() const;
    virtual QStringList LayoutsRemessa() const = 0;
    virtual QStringList LayoutsRetorno() const = 0;
    virtual QString Agencia(const IContaCorrente& Conta) const = 0;
    virtual QString Cedente(const IContaCorrente& Conta) const = 0;
    // The document's number in the bank's form, check digit included; ECobranca when the
    // account or the number does not fit it.
    virtual QString NossoNumero(const IContaCorrente& Conta, const TDocumentoCobranca& Documento) const = 0;
    // The 25 digits after the value, from the number NossoNumero gave.
    virtual QString CampoLivre(const IContaCorrente& Conta, const TDocumentoCobranca& Documento,
                               const QString& NossoNumero) const = 0;
};
