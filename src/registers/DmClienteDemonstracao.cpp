/*
 * Describes the demonstration customer dataset and supplies what the merge needs to know about it.
 * The merge data takes the name from the current row, so the dataset must stand on the customer to
 * be merged when ConfigUnificacao is called.
 */
#include "registers/DmClienteDemonstracao.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmClienteDemonstracao::TDmClienteDemonstracao(QObject* owner) : TCustomDM(owner)
{
    cdsCliente = AddDataSet(u"cdsCliente"_s);
    cdsCliente->setProviderName(u"dspArvoreCliente"_s);
    CLIENTE_ID = cdsCliente->CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
    CLIENTE_ID->setDisplayLabel(u"Código"_s);
    CLIENTE_ID->setVisible(false);
    CLIENTE_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    NOME = cdsCliente->CreateField(u"NOME"_s, TFieldType::ftString, 60);
    NOME->setDisplayLabel(u"Nome"_s);
    NOME->setRequired(true);
    EXCLUIDO = cdsCliente->CreateField(u"EXCLUIDO"_s, TFieldType::ftString, 1);
    EXCLUIDO->setVisible(false);
    // The column is one character of text, so the default is "0" and not a boolean.
    cdsCliente->OnNewRecord = [this](TDataSet&) { EXCLUIDO->setAsString(u"0"_s); };
    cdsCliente->setPKField(CLIENTE_ID);
    cdsCliente->setAutoGeneratePKID(true);
    cdsCliente->CamposLookup() = {NOME};
    SetDataSet(cdsCliente);
}

void TDmClienteDemonstracao::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!cdsCliente->Active())
        cdsCliente->Open();
}

void TDmClienteDemonstracao::ConfigUnificacao(TDadosUnificacao& Dados)
{
    // The base goes first so that the values assigned below are the ones that stand.
    TCustomDM::ConfigUnificacao(Dados);
    Dados.Tabela = u"arvore_cliente"_s;
    Dados.Nome = NOME->AsString();
    Dados.Permissao = QString::fromLatin1(PermissaoUnificar);
    Dados.LookupClass = &TDmClienteDemonstracao::staticMetaObject;
}
