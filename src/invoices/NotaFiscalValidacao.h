#pragma once

#include "data/ValidationError.h"

#include <QStringList>

class TDmNotaFiscal;

ZINVO_DECLARE_EXCEPTION(ECPFCNPJInvalido, EValidationError)

// The checks of an invoice row before it is posted: the taker's document, the fields that may
// still change once the invoice left "NE", at least one item and a value not below zero.
class TBaseNotaFiscalValidacao
{
public:
    explicit TBaseNotaFiscalValidacao(TDmNotaFiscal& NF) : FNF(NF) {}
    virtual ~TBaseNotaFiscalValidacao() = default;

    void Validar();

protected:
    virtual void ValidarCPFCNPJ();
    virtual void ValidarCamposAlterados() = 0;
    // Refuses a change of any invoice field outside Permitidos, and any change of the current item.
    void RecusarAlteracoesFora(const QStringList& Permitidos);

    TDmNotaFiscal& FNF;
};

class TNFImpressaValidacao : public TBaseNotaFiscalValidacao
{
public:
    using TBaseNotaFiscalValidacao::TBaseNotaFiscalValidacao;

protected:
    void ValidarCamposAlterados() override;
};

class TNFEletronicaValidacao : public TBaseNotaFiscalValidacao
{
public:
    TNFEletronicaValidacao(TDmNotaFiscal& NF, bool PermitirAlterarNumero)
        : TBaseNotaFiscalValidacao(NF), FPermitirAlterarNumero(PermitirAlterarNumero)
    {
    }

protected:
    // The placeholder documents municipal systems take for takers without one pass.
    void ValidarCPFCNPJ() override;
    void ValidarCamposAlterados() override;

private:
    bool FPermitirAlterarNumero;
};
