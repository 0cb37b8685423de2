#include "commissions/LogGlobalDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "platform/Params.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

using FLG = TFieldType;
constexpr unsigned NGLG = dcNaoGravado;

// The user id is a whole 36-character id: a shorter field would cut it and the user filter.
const TDefinicaoCampo DefinicaoCamposLogGlobal[] = {
    {"LOG_ID", FLG::ftString, 36, dcChave|dcOculto|NGLG, nullptr, nullptr},
    {"PESSOA_ID", FLG::ftString, 36, dcOculto|NGLG, nullptr, nullptr},
    {"PESSOA_NOME", FLG::ftString, 50, NGLG, nullptr, "Pessoa"},
    {"ORIGEM", FLG::ftString, 100, NGLG, nullptr, "Origem"},
    {"DESCRICAO", FLG::ftMemo, 0, NGLG, nullptr, "Descrição"},
    {"DATA_HORA", FLG::ftDateTime, 0, NGLG, nullptr, "Data"},
    {"LOG_ACAO", FLG::ftString, 30, NGLG, nullptr, "Ação"},
    {"EMPRESA_ID", FLG::ftString, 36, dcOculto|NGLG, nullptr, nullptr},
    {"EMPRESA_NOME", FLG::ftString, 50, NGLG, nullptr, "Empresa"},
};

} // namespace

TDmLogGlobalClient::TDmLogGlobalClient(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDLogs))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspLogGlobal"_s);
    cds->Params().CreateParam(TFieldType::ftDate, u"DATA_INICIO"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftDate, u"DATA_FIM"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftString, u"PESSOA_ID"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftString, u"ORIGEM"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftString, u"ACAO"_s, TParamType::ptInput);
    TDefinicaoCampo::Criar(*cds, DefinicaoCamposLogGlobal);
    const auto campo = [this](const char* nome) { return &cds->FieldByName(QString::fromLatin1(nome)); };
    LOG_ID = campo("LOG_ID");
    PESSOA_ID = campo("PESSOA_ID");
    PESSOA_NOME = campo("PESSOA_NOME");
    ORIGEM = campo("ORIGEM");
    DESCRICAO = campo("DESCRICAO");
    DATA_HORA = campo("DATA_HORA");
    LOG_ACAO = campo("LOG_ACAO");
    EMPRESA_ID = campo("EMPRESA_ID");
    EMPRESA_NOME = campo("EMPRESA_NOME");
    PESSOA_NOME->setDisplayWidth(120);
    ORIGEM->setDisplayWidth(50);
    EMPRESA_NOME->setDisplayWidth(120);
    cds->CreateView(u"Padrão"_s, {DATA_HORA, PESSOA_NOME, LOG_ACAO, ORIGEM, EMPRESA_NOME, DESCRICAO}, true);
    SetDataSet(cds);
}

void TDmLogGlobalClient::LimparParametros()
{
    for (const char* nome : {"DATA_INICIO", "DATA_FIM", "PESSOA_ID", "ORIGEM", "ACAO"})
        cds->Params().ParamByName(QString::fromLatin1(nome)).Value = QVariant();
}
