#pragma once

#include "billing/ProcessarRetornoIntf.h"

#include <QString>
#include <memory>

class TDmContaCobrancaClient;
class TDmProcessarRetorno;
class TZinvoBancosRESTClient;
struct TListaRetornosTitulos;

// The return files of a bank-service billing account: each file is sent to the service, which
// answers with the titles it read.
class TProcessarRetornoZinvoBancos : public IProcessarRetorno
{
public:
    TProcessarRetornoZinvoBancos(TDmProcessarRetorno& ProcessarRetorno, TDmContaCobrancaClient& ContaCobranca);
    ~TProcessarRetornoZinvoBancos() override;
    void Processar(const QStringList& Arquivos) override;

    // "entrada" 0, "rejeicao" 1, "liquidacao" 2, "baixa" 3, "alteracao" 5, anything else 4.
    static int TipoOcorrencia(const QString& Evento);
    // The account's number (digit or not) or agreement equals the title's account, leading
    // zeros dropped.
    static bool PertenceAConta(const QString& ContaComDv, const QString& ContaNumero, const QString& ContaDigito,
                               const QString& Convenio);

private:
    void adicionarTitulos(const TListaRetornosTitulos& Titulos);

    TDmProcessarRetorno& FProcessarRetorno;
    TDmContaCobrancaClient& FContaCobranca;
    std::unique_ptr<TZinvoBancosRESTClient> FZinvoBancosRESTClient;
};
