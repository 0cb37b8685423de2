#pragma once

#include <QString>

#include <functional>
#include <memory>

class TDmNotaFiscal;

// Puts every invoice of a processed batch back to "AR", so its answer can be read again.
class TNotaFiscalReverterEmissao
{
public:
    TNotaFiscalReverterEmissao();
    ~TNotaFiscalReverterEmissao();

    // "Lote não encontrado." for a batch without invoices; a batch whose first invoice awaits an
    // answer or is cancelled is refused. Nothing changes in those cases.
    void Execute(const QString& Lote);

    std::function<void(const QString&)> OnExibirMensagem;
    TDmNotaFiscal& NotaFiscal() const { return *FNotaFiscal; }

private:
    std::unique_ptr<TDmNotaFiscal> FNotaFiscal;
};
