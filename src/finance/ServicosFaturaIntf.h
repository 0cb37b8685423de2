#pragma once

#include "finance/FinanceiroConsts.h"
#include "finance/IDValor.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDmFinanceiroCategoriaClient;

// What the sale payments ask of the invoices library, which lies above them: registered at
// start-up by the invoices library in TAppRegistry.
class IServicosFatura
{
public:
    static constexpr const char* IID = "{5B8E2C71-94A3-4D6F-B1E0-7C2D9F4A6E13}";
    virtual ~IServicosFatura() = default;

    // Which category settings name the default categories.
    enum class TLado { Cliente, Fornecedor };
    // The nature of a value of an entry.
    enum class TNatureza { Normal, Reembolso, LeiKandir, TaxaCartao };
    struct TValor
    {
        TNatureza Natureza = TNatureza::Normal;
        Currency Valor;
    };

    // Writes the category lines of the current entry of Categorias for the values, each in its
    // nature's default category; answers the entry's signed value (card fees outside it).
    virtual Currency AdicionarCategorias(TDmFinanceiroCategoriaClient& Categorias, TLado Lado,
                                         const QList<TValor>& Valores, TFinanceiroCategoriaOrigem Origem) = 0;
    // Supplier invoices of the given open supplier items, saved in one apply; the keys of the
    // invoices written. A null issue date means today.
    virtual QStringList GerarFaturaFornecedor(const QStringList& ItensIDs, const QString& Descricao,
                                              const QDate& Emissao) = 0;
    // One supplier invoice of the open supplier items for the given values, signs kept (the
    // ad-hoc invoice of a sale); the key of the entry written, empty when nothing was generated.
    virtual QString GerarFaturaFornecedorAvulsa(const QList<TIDValor>& Itens, const QString& Descricao,
                                                const QDate& Emissao) = 0;
    // A one-off invoice of the items through the web API; the key of the invoice, empty when a
    // paid or closed invoice ended it quietly. A null issue date leaves it to the server.
    virtual QString GerarFaturaAvulsa(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao,
                                      const QDate& Vencimento) = 0;
};
