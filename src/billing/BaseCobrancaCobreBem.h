#pragma once

#include "billing/BaseCobrancaBancos.h"

#include <memory>

class IContaCorrente;

// The documents of the boleto engine's account object, one per entry: the base of the engine's
// boleto back-end and of its remittance.
class TBaseCobrancaCobreBem : public TBaseCobrancaBancos
{
public:
    // "Erro ao inicializar a cobrança." and the reason when the account object cannot be made.
    TBaseCobrancaCobreBem(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo, TDmContaCobrancaClient& ContaCobranca,
                          TDmBoleto& Boletos);
    ~TBaseCobrancaCobreBem() override;

    // One document for the current entry, its fee charged and applied first when its boleto was
    // not issued yet. EValidationError for an entry without number, billing account or boleto
    // number, or a payer not among Sacados.
    void AdicionarDocumento(TDmPessoaClient& Sacados);

    IContaCorrente& CobreBem() { return *FCobreBem; }

    // The instruction lines of a document: the fee (replacing the account's text), fine,
    // interest, protest and the account's own instructions, each closed by CRLF.
    static QString Instrucoes(bool CobrarTaxa, Currency Taxa, Currency Multa, Currency Juros, int DiasProtesto,
                              const QString& InstrucoesConta);

protected:
    std::unique_ptr<IContaCorrente> FCobreBem;
    bool FCobreBemConfigurado = false;
};
