/*
 * Declares an implementation of IServicosFatura that has no fields of its own, so calls do not
 * depend on one another.
 */
#pragma once

#include "finance/ServicosFaturaIntf.h"

// The invoice services the sale payments reach through TAppRegistry.
class TServicosFatura : public IServicosFatura
{
public:
    Currency AdicionarCategorias(TDmFinanceiroCategoriaClient& Categorias, TLado Lado, const QList<TValor>& Valores,
                                 TFinanceiroCategoriaOrigem Origem) override;
    QStringList GerarFaturaFornecedor(const QStringList& ItensIDs, const QString& Descricao,
                                      const QDate& Emissao) override;
    // Empty when every value is zero or when generation reports failure; otherwise one key.
    QString GerarFaturaFornecedorAvulsa(const QList<TIDValor>& Itens, const QString& Descricao,
                                        const QDate& Emissao) override;
    QString GerarFaturaAvulsa(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao,
                              const QDate& Vencimento) override;
};
