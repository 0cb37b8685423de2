#pragma once

#include "invoices/NotaFiscalEletronicaIntf.h"

#include <QString>

#include <functional>
#include <memory>

class TAnalytics;
class TDmNotaFiscal;
class TIntegradorAnalytics;

// One run of the NFS-e engine on an invoice data module: the engine of the configured city is made
// by the factory the engine registers ("Item %s não encontrado." for a city it does not serve), the
// caller's events are handed to it before the run, and the outcome becomes a message.
class TOperacaoNotaFiscalEletronica
{
public:
    explicit TOperacaoNotaFiscalEletronica(TDmNotaFiscal& NotaFiscal);
    virtual ~TOperacaoNotaFiscalEletronica();
    TOperacaoNotaFiscalEletronica(const TOperacaoNotaFiscalEletronica&) = delete;
    TOperacaoNotaFiscalEletronica& operator=(const TOperacaoNotaFiscalEletronica&) = delete;

    INotaFiscalEletronica& NFE() const { return *FNFE; }
    TDmNotaFiscal& NotaFiscal() const { return FNotaFiscal; }

    std::function<void(const QString&)> OnExibirMensagem;
    std::function<void(int Posicao)> OnAtualizarProgresso;
    std::function<void(const QString& Mensagem, int Maximo)> OnAtualizarMensagemProgresso;
    std::function<void(const QString&)> OnMensagemProgresso;
    // The first batch before it is signed, for the batch editor; unset: it goes out as written.
    std::function<void(QString& Lote)> OnLoteGerado;

    // The permission every electronic issue, return and cancellation needs.
    static void VerificarPermissaoEmitir(TDmNotaFiscal& NotaFiscal);
    // Runs Metodo with full access, so the per-field rights do not block the writes of a flow
    // whose own permission was checked.
    static void ExecutarComAcessoTotal(TDmNotaFiscal& NotaFiscal, const std::function<void()>& Metodo);

    // "Notas Emitidas" (Cidade, Detalhes, Quantidade) and the company's counter "notas_emitidas".
    static void RegistrarNotasEmitidas(const QString& Cidade, const QString& Detalhes, int Quantidade,
                                       const QString& EmpresaID);
    // Where those events go; null: the program's tracker and integrator.
    static void DefinirAnalytics(TAnalytics* Analytics, TIntegradorAnalytics* Integrador);

protected:
    // Hands the caller's events to the engine; descendants answer the engine's questions.
    virtual void ConfigurarEventosNFE();
    virtual QString ObterMensagemSucesso() const;
    // The engine's outcome: the success text, the partial text, or "Operação não concluída,
    // existem notas inválidas." raised.
    void ExibirResultadoOperacao();
    void ExibirMensagem(const QString& Texto) const;
    void MensagemProgresso(const QString& Texto) const;

    TDmNotaFiscal& FNotaFiscal;
    std::unique_ptr<INotaFiscalEletronica> FNFE;
};
