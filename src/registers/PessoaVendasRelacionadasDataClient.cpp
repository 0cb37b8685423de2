/*
 * Describes a read-only list of the sales tied to a person and decides whether the current one may
 * be opened. The rows come from the provider through the PESSOA_ID parameters, and the permission
 * check reads the company and salesperson of the row under the cursor. The caller must therefore
 * stand on the wanted sale before asking.
 */
#include "registers/PessoaVendasRelacionadasDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmPessoaVendasRelacionadas::TDmPessoaVendasRelacionadas(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspVendasRelacionadas"_s);
    // Creates a field and labels it in one step; types without a text length pass 0 as the size.
    auto campo = [this](const char* nome, TFieldType tipo, int tamanho, const char* rotulo) {
        TField* f = cds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
        f->setDisplayLabel(QString::fromUtf8(rotulo));
        return f;
    };
    ID = campo("ID", TFieldType::ftFixedChar, 36, "ID");
    VENDEDOR_ID = campo("VENDEDOR_ID", TFieldType::ftFixedChar, 36, "VENDEDOR_ID");
    EMPRESA_ID = campo("EMPRESA_ID", TFieldType::ftString, 36, "EMPRESA_ID");
    NUMERO = campo("NUMERO", TFieldType::ftInteger, 0, "Número da Venda");
    DATA_VENDA = campo("DATA_VENDA", TFieldType::ftDate, 0, "Data da Venda");
    DATA_EMBARQUE = campo("DATA_EMBARQUE", TFieldType::ftDate, 0, "Data de Embarque");
    PRODUTO = campo("PRODUTO", TFieldType::ftString, 50, "Produto");
    PAGANTE = campo("PAGANTE", TFieldType::ftBoolean, 0, "Pagante");
    PASSAGEIRO = campo("PASSAGEIRO", TFieldType::ftBoolean, 0, "Passageiro");
    PRODUTO_CANCELADO = campo("PRODUTO_CANCELADO", TFieldType::ftBoolean, 0, "PRODUTO_CANCELADO");
    for (TField* f : {ID, VENDEDOR_ID, NUMERO, DATA_VENDA, DATA_EMBARQUE, PRODUTO})
        f->setRequired(true);
    for (TField* f : {ID, VENDEDOR_ID, EMPRESA_ID, PRODUTO_CANCELADO})
        f->setVisible(false);
    cds->setReadOnly(true);
    // The server's text names the person twice: as payer and as passenger.
    cds->Params().CreateParam(TFieldType::ftString, u"PESSOA_ID"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftString, u"PESSOA_ID"_s, TParamType::ptInput);
    SetDataSet(cds);
}

void TDmPessoaVendasRelacionadas::VerificarPermissaoAbrirVendas()
{
    const auto direitos = Autorizacao();
    // When there is no authorization object, no permission is checked.
    if (!direitos)
        return;
    const QString empresa = EMPRESA_ID->AsString();
    direitos->CheckPermission(QString::fromLatin1(PermissaoAbrirVendas), empresa);
    // The id is a fixed-length text, so it is trimmed before the comparison, and letter case is
    // ignored. A sale with a blank salesperson counts as someone else's and needs the second
    // permission too.
    if (VENDEDOR_ID->AsString().trimmed().compare(GetParamManager().UserID().toString(), Qt::CaseInsensitive) != 0)
        direitos->CheckPermission(QString::fromLatin1(PermissaoAbrirVendasOutrosVendedores), empresa);
}
