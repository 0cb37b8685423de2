#pragma once

#include "sales/RegistrosVenda.h"

#include <QString>

class TDmBaseVendaClient;

// Cancelling, deleting and restoring the current line save the whole sale at once; a refused or
// failed save puts the lines and their items back as stored.
class TBaseExclusaoCancelamentoProdutoVenda
{
public:
    explicit TBaseExclusaoCancelamentoProdutoVenda(TDmBaseVendaClient& Venda) : FVenda(Venda) {}

protected:
    void Gravar();
    TDmBaseVendaClient& FVenda;

private:
    void cancelarAlteracoes();
};

class TExclusaoProdutoVenda : public TBaseExclusaoCancelamentoProdutoVenda
{
public:
    static void Excluir(TDmBaseVendaClient& Venda);
    static void Restaurar(TDmBaseVendaClient& Venda, const QString& Permissao, const QString& Evento);

private:
    using TBaseExclusaoCancelamentoProdutoVenda::TBaseExclusaoCancelamentoProdutoVenda;
    void alterarStatus(int Status);
};

class TCancelamentoProdutoVenda : public TBaseExclusaoCancelamentoProdutoVenda
{
public:
    // True when the line or its passengers had changes to save.
    static bool Executar(TDmBaseVendaClient& Venda, const TDadosCancelamento& Dados, TOpcoesCancelarProduto Opcoes);

private:
    using TBaseExclusaoCancelamentoProdutoVenda::TBaseExclusaoCancelamentoProdutoVenda;
};
