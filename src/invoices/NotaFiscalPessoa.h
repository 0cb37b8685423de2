#pragma once

#include <memory>

class TDmNotaFiscal;
class TDmPessoaClient;

// Copies the taker's data (name, documents, address, e-mail, retention flags) from the person
// register into invoice rows that are not issued yet.
class TNotaFiscalPessoa
{
public:
    // Uses CachePessoas when given (not freed then), else a person data client of its own.
    TNotaFiscalPessoa(TDmNotaFiscal& NF, TDmPessoaClient* CachePessoas);
    ~TNotaFiscalPessoa();
    TNotaFiscalPessoa(const TNotaFiscalPessoa&) = delete;
    TNotaFiscalPessoa& operator=(const TNotaFiscalPessoa&) = delete;

    // The current invoice: its taker's data refreshed, or cleared when it has no person.
    static void AtualizarDadosPessoaNotaFiscal(TDmNotaFiscal& NF, TDmPessoaClient* CachePessoas);
    // Every invoice of NF, its takers read in one fetch.
    static void AtualizarDadosPessoaTodasNFs(TDmNotaFiscal& NF);

private:
    static void limpar(TDmNotaFiscal& NF);
    // Positions the person of the current invoice: in the cache, or fetched alone.
    void posicionar();
    void copiar();

    TDmNotaFiscal& FNF;
    std::unique_ptr<TDmPessoaClient> FProprio;
    TDmPessoaClient* FPessoa = nullptr;
    // The takers' rows are held: they are located instead of fetched one by one.
    bool FUsandoCache = false;
};
