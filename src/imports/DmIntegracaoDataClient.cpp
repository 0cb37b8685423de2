/*
 * Builds the client dataset of integration configurations once, in the constructor, and answers
 * questions about its rows. OpenLookups loads the rows, and FiltrarIntegracoesAtivas then narrows
 * which of them can be seen. Access-token configurations share the dataset with the sale
 * integrations, so the filter and IsTokenAcessoZinvoAPI both tell them apart by the supplier id.
 */
#include "imports/DmIntegracaoDataClient.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/UsoInternoAtivo.h"

using namespace Qt::StringLiterals;

TDmIntegracaoDataClient::TDmIntegracaoDataClient(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDIntegracao))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspIntegracao"_s);
    INTEGRACAO_ID = cds->CreateField(u"INTEGRACAO_ID"_s, TFieldType::ftFixedChar, 36);
    INTEGRACAO_FORNECEDOR_ID = cds->CreateField(u"INTEGRACAO_FORNECEDOR_ID"_s, TFieldType::ftFixedChar, 36);
    PESSOA_ID = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    DESCRICAO = cds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
    PESSOA_NOME = cds->CreateField(u"PESSOA_NOME"_s, TFieldType::ftString, 50);
    ATIVA = cds->CreateField(u"ATIVA"_s, TFieldType::ftString, 1);
    EMPRESA_ID = cds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftFixedChar, 36);
    DADOS_ADICIONAIS = cds->CreateField(u"DADOS_ADICIONAIS"_s, TFieldType::ftMemo, 0);
    PESSOA_ID->setDisplayLabel(u"Pessoa"_s);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    PESSOA_NOME->setDisplayLabel(u"Pessoa"_s);
    ATIVA->setDisplayLabel(u"Ativa"_s);
    // PESSOA_ID and EMPRESA_ID stay optional: a row without a company is valid and passes the
    // filter for every company.
    for (TField* f : {INTEGRACAO_ID, INTEGRACAO_FORNECEDOR_ID, DESCRICAO, ATIVA})
        f->setRequired(true);
    for (TField* f : {INTEGRACAO_ID, INTEGRACAO_FORNECEDOR_ID, PESSOA_ID, EMPRESA_ID, DADOS_ADICIONAIS})
        f->setVisible(false);
    INTEGRACAO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // With no provider flags the name takes no part in the updates sent to the server.
    PESSOA_NOME->setProviderFlags(0);
    // "1"/"0" shown as a check box.
    ATIVA->setTag(10);
    cds->setPKField(INTEGRACAO_ID);
    // The extra fields may hold passwords and tokens.
    cds->CamposSecretos() << u"DADOS_ADICIONAIS"_s;
    cds->PermissaoEdicaoID = u"{966A68CE-D3A8-44B1-8CA5-17F247808E8C}"_s;
    cds->PermissaoExclusaoID = u"{A5005B71-74FF-4662-889F-20F4A8727A85}"_s;
    cds->CreateView(u"Padrão"_s, {ATIVA, DESCRICAO}, true);
    cds->AddErrorMessage(u"UNQ_INTEGRACAO_DESCRICAO"_s,
                         u"Integração já cadastrada com essa descrição. Por favor utilize outra descrição."_s);
    // The hook runs after ATIVA is set, so it can override that default. It is read when a row is
    // created, so it may be assigned at any time after construction.
    cds->OnNewRecord = [this](TDataSet&) {
        ATIVA->setAsString(u"1"_s);
        if (FOnInserirIntegracao)
            FOnInserirIntegracao();
    };
    SetDataSet(cds);
}

void TDmIntegracaoDataClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
}

void TDmIntegracaoDataClient::FiltrarIntegracoesAtivas(const QStringList& Empresas)
{
    // Empresas is captured by value because the filter outlives this call. Its entries are
    // compared with a trimmed id, so they must come without padding; with an empty list only rows
    // without a company pass.
    cds->ApplyFilter(QString(), [this, Empresas](TDataSet&, bool& aceito) {
        const QString empresa = EMPRESA_ID->AsString().trimmed();
        aceito = ATIVA->AsString() == u"1"_s &&
                 INTEGRACAO_FORNECEDOR_ID->AsString().trimmed() != QLatin1String(FornecedorTokenAcessoZinvoAPI) &&
                 (empresa.isEmpty() || Empresas.contains(empresa));
    });
}

bool TDmIntegracaoDataClient::IsInsercao() const { return cds->State() == TDataSetState::dsInsert; }

bool TDmIntegracaoDataClient::IsTokenAcessoZinvoAPI() const
{
    return INTEGRACAO_FORNECEDOR_ID->AsString().trimmed() == QLatin1String(FornecedorTokenAcessoZinvoAPI);
}

bool TDmIntegracaoDataClient::DeveExibirCadastroDeTokens()
{
    if (!UsoInternoAtivo())
        return false;
    // A missing connection and one of another class both leave base null, since a dynamic_cast of
    // null gives null, and both answer false.
    const auto conn = TAppRegistry::Instance().TryGet<IClientConnection>();
    const auto* base = dynamic_cast<const TBaseClientConnection*>(conn.get());
    return base && base->AcessoTotal();
}
