#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>

class TDmBaseVendaClient;
class TField;
class TQueryDataSet;

// Copies the current product line of a sale into a new line of the same sale, leaving out what
// identifies the booking; a line with passengers takes its passengers (without personal data) and
// its air segments along. The new line stays in insert, unsaved. While the object lives the
// passenger module accepts passengers without person.
class TCopiaProdutoVenda
{
public:
    explicit TCopiaProdutoVenda(TDmBaseVendaClient& Venda);
    ~TCopiaProdutoVenda();
    TCopiaProdutoVenda(const TCopiaProdutoVenda&) = delete;
    TCopiaProdutoVenda& operator=(const TCopiaProdutoVenda&) = delete;

    void Copiar();

    static const QStringList& CamposExcluidosProduto();
    static const QStringList& CamposExcluidosPassageiro();

private:
    void copiarRegistro(TQueryDataSet& DataSet, const QStringList& Excluidos);
    void copiarDetalhe(TQueryDataSet& DataSet, const QString& Origem, const QStringList& Excluidos);

    TDmBaseVendaClient& FVenda;
    QHash<TField*, QVariant> FValores;
    QList<TField*> FOrdem;
};
