#pragma once

#include <QString>

#include <functional>

class TDmNotaFiscal;

// The gateway route: the open invoices are refreshed and checked, the valid ones marked "AE" and
// saved in one apply; the application server issues them at the gateway and writes the results
// back.
class TENotasEmissao
{
public:
    explicit TENotasEmissao(TDmNotaFiscal& NotaFiscal) : FNotaFiscal(NotaFiscal) {}

    void Emitir();

    TDmNotaFiscal& NotaFiscal() const { return FNotaFiscal; }
    std::function<void(const QString&)> OnExibirMensagem;

private:
    void marcarNotasValidas();

    TDmNotaFiscal& FNotaFiscal;
};
