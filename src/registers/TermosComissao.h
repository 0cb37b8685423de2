#pragma once

#include <functional>
#include <vector>

class IAutorizacao;
class TDataSet;
class TField;

// What a supply and a representation share: the commission terms a new row starts with, and the
// checks before one is posted or deleted.
class TTermosComissao
{
public:
    // "P", zero percentages and value, the over computed on the whole base.
    static void DefinirPadrao(TField& TipoComissao, const std::vector<TField*>& Percentuais, TField& Valor,
                              TField& OverSobre);
    // A row posted without changes passes unchecked; otherwise the product's check, then the
    // insert or change permission.
    static void VerificarGravacao(TDataSet& DataSet, IAutorizacao& Autorizacao, const std::function<void()>& ValidarProduto,
                                  const char* PermissaoInclusao, const char* PermissaoEdicao);
    static void VerificarExclusao(IAutorizacao& Autorizacao, const std::function<void()>& ValidarProduto,
                                  const char* PermissaoExclusao);
};
