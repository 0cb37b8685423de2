#pragma once

#include "billing/BaseCobrancaCobreBem.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

class TDmBoleto;

namespace detalhe {
// Made before the engine's base, which keeps a reference to it.
struct TBoletosRemessa
{
    TBoletosRemessa();
    ~TBoletosRemessa();
    std::unique_ptr<TDmBoleto> FBoletos;
};
} // namespace detalhe

// The boleto engine's remittance of the open entries, all of one billing account (the account
// client's current record): the account's next sequence number, one document per entry with the
// movement its billing state asks, the file in a dated folder of its own, and the bank numbers,
// the entries' new state and the sequence saved in one apply. A failure drops the pending changes;
// when the save fails after the file was written, the dated folder goes with it.
class TCobrancaRemessaCobreBem : private detalhe::TBoletosRemessa, public TBaseCobrancaCobreBem
{
public:
    TCobrancaRemessaCobreBem(TDmFinanceiro& Financeiro, TDmContaCobrancaClient& ContaCobranca);
    ~TCobrancaRemessaCobreBem() override;

    void GerarRemessa(const QString& Diretorio, TDmPessoaClient& Sacado, QStringList& Resultado);

    // The folder of a run: "<folder>Remessa <account> <yyyy-mm-dd hh'h'mm'm'ss's'>/".
    static QString PastaRemessa(const QString& Diretorio, const QString& Conta, const QDateTime& Momento);

    // The moment of a run (its folder and the file's header); the clock unless set.
    static inline std::function<QDateTime()> Agora;
};
