/*
 * Sets the commission values a row starts with and guards its posting and deletion. Both checks
 * run the caller's product validation first and the permission check last.
 */
#include "registers/TermosComissao.h"

#include "data/AutorizacaoIntf.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

void TTermosComissao::DefinirPadrao(TField& TipoComissao, const std::vector<TField*>& Percentuais, TField& Valor,
                                    TField& OverSobre)
{
    TipoComissao.setAsString(u"P"_s);
    for (TField* f : Percentuais)
        f->setAsFloat(0);
    Valor.setAsCurrency(Currency());
    OverSobre.setAsFloat(100);
}

void TTermosComissao::VerificarGravacao(TDataSet& DataSet, IAutorizacao& Autorizacao,
                                        const std::function<void()>& ValidarProduto, const char* PermissaoInclusao,
                                        const char* PermissaoEdicao)
{
    if (!DataSet.Modified())
        return;
    // The validation is optional; calling an empty std::function would throw.
    if (ValidarProduto)
        ValidarProduto();
    // The state chooses the permission, so this has to run while the row is still being inserted
    // or edited; after the post an inserted row would be checked as an edit.
    Autorizacao.CheckPermission(
        QString::fromLatin1(DataSet.State() == TDataSetState::dsInsert ? PermissaoInclusao : PermissaoEdicao), QString());
}

void TTermosComissao::VerificarExclusao(IAutorizacao& Autorizacao, const std::function<void()>& ValidarProduto,
                                        const char* PermissaoExclusao)
{
    if (ValidarProduto)
        ValidarProduto();
    Autorizacao.CheckPermission(QString::fromLatin1(PermissaoExclusao), QString());
}
