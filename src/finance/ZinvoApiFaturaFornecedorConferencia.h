#pragma once

#include "shell/ZinvoAPI.h"

#include <QString>
#include <memory>

class QObject;
class TAsyncAPIRESTClient;
class TZinvoAPIArquivos;

// Checks a supplier invoice against the supplier's statement file: the file goes up through the
// web API's files resource, the API matches it against the invoice in a process of its own, and
// the result is a page of the web application, reached through a one-time login link.
class TZinvoApiFaturaFornecedorConferencia : public TZinvoAPI
{
public:
    TZinvoApiFaturaFornecedorConferencia();
    ~TZinvoApiFaturaFornecedorConferencia() override;

    // The link of the result page; empty when the storage refused the upload (its message was
    // shown). "Não foi possível abrir o arquivo: %s" for a file that cannot be read. The action
    // that asked for it (a QAction or a widget) stays disabled while the process is polled.
    static QString Conferir(const QString& FinanceiroID, const QString& CaminhoArquivo,
                            QObject* AcaoIniciadora = nullptr);
    // "/invoice_matching/<id>", the id encoded as one path piece.
    static QString Caminho(const QString& FinanceiroID);

    QString Executar(const QString& FinanceiroID, const QString& CaminhoArquivo);
    TAsyncAPIRESTClient& APIClient() { return *FAPIClient; }

protected:
    void LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta) override;

private:
    std::unique_ptr<TZinvoAPIArquivos> FZinvoAPIArquivos;
    std::unique_ptr<TAsyncAPIRESTClient> FAPIClient;
    QString FRelatorioURL;
    bool FProcessando = false;
};
