#include "invoices/NotaFiscalPessoa.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "registers/PessoaDataClient.h"

using namespace Qt::StringLiterals;

TNotaFiscalPessoa::TNotaFiscalPessoa(TDmNotaFiscal& NF, TDmPessoaClient* CachePessoas)
    : FNF(NF), FPessoa(CachePessoas), FUsandoCache(CachePessoas != nullptr)
{
    if (!FPessoa) {
        FProprio.reset(TCustomDM::Criar<TDmPessoaClient>());
        FPessoa = FProprio.get();
    }
}

TNotaFiscalPessoa::~TNotaFiscalPessoa() = default;

void TNotaFiscalPessoa::AtualizarDadosPessoaNotaFiscal(TDmNotaFiscal& NF, TDmPessoaClient* CachePessoas)
{
    if (NF.PESSOA_ID->AsString().trimmed().isEmpty()) {
        limpar(NF);
        return;
    }
    if (NF.SITUACAO->AsString() != QLatin1String(SituacaoNF::NaoEmitida))
        return;
    TNotaFiscalPessoa p(NF, CachePessoas);
    p.posicionar();
    p.copiar();
}

void TNotaFiscalPessoa::AtualizarDadosPessoaTodasNFs(TDmNotaFiscal& NF)
{
    TNotaFiscalPessoa p(NF, nullptr);
    TQueryDataSet& pessoas = *p.FPessoa->cdsPessoa;
    pessoas.Close();
    pessoas.ClearConditions();
    QStringList ids;
    TDataSetHelper::ForEach(*NF.cdsNotaFiscal, [&] {
        const QString id = NF.PESSOA_ID->AsString().trimmed();
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    });
    if (ids.isEmpty())
        return;
    pessoas.AddCondition(p.FPessoa->PESSOA_ID, ids);
    pessoas.Open();
    if (pessoas.IsEmpty())
        return;
    p.FUsandoCache = true; // the rows are held: locate them instead of fetching each
    TDataSetHelper::ForEach(*NF.cdsNotaFiscal, [&] {
        if (NF.PESSOA_ID->AsString().trimmed().isEmpty() ||
            NF.SITUACAO->AsString() != QLatin1String(SituacaoNF::NaoEmitida))
            return;
        p.posicionar();
        p.copiar();
        NF.cdsNotaFiscal->Post();
    });
}

void TNotaFiscalPessoa::limpar(TDmNotaFiscal& nf)
{
    if (nf.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        nf.cdsNotaFiscal->Edit();
    for (TField* f : {nf.NOME_RAZAO_SOCIAL, nf.ENDERECO, nf.ENDERECO_NUMERO, nf.ENDERECO_COMPLETO, nf.COMPLEMENTO,
                      nf.BAIRRO, nf.CIDADE, nf.CIDADE_ID, nf.UF, nf.CEP, nf.TELEFONE, nf.INSCRICAO_ESTADUAL,
                      nf.INSCRICAO_MUNICIPAL, nf.CPF_CNPJ, nf.DOCUMENTO_ESTRANGEIRO})
        f->Clear();
    for (TField* f : {nf.RETER_ISS, nf.RETER_IR, nf.RETER_PIS_COFINS_CSLL})
        f->setAsBoolean(false);
}

void TNotaFiscalPessoa::posicionar()
{
    const QString id = FNF.PESSOA_ID->AsString().trimmed();
    if (FUsandoCache) {
        FPessoa->cdsPessoa->FindRecordByPK(id);
        return;
    }
    FPessoa->cdsPessoa->GetRecordByPK(id);
}

void TNotaFiscalPessoa::copiar()
{
    TDmNotaFiscal& nf = FNF;
    TDmPessoaClient& p = *FPessoa;
    if (nf.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        nf.cdsNotaFiscal->Edit();
    nf.TELEFONE->setAsString(p.TELEFONE->AsString());
    nf.INSCRICAO_MUNICIPAL->setAsString(p.INSCRICAO_MUNICIPAL->AsString());
    if (p.IsPessoaJuridica()) {
        const QString razao = p.RAZAO_SOCIAL->AsString();
        nf.NOME_RAZAO_SOCIAL->setAsString(razao.trimmed().isEmpty() ? p.NOME->AsString() : razao);
        nf.CPF_CNPJ->setAsString(p.CNPJ->AsString());
        nf.INSCRICAO_ESTADUAL->setAsString(p.IE->AsString());
        nf.DOCUMENTO_ESTRANGEIRO->setAsString(p.NUMERO_IDENTIFICACAO_FISCAL->AsString());
    } else {
        nf.NOME_RAZAO_SOCIAL->setAsString(p.NOME->AsString());
        nf.CPF_CNPJ->setAsString(p.CPF->AsString());
        nf.DOCUMENTO_ESTRANGEIRO->setAsString(p.NUMERO_PASSAPORTE->AsString());
    }
    nf.ENDERECO->setAsString(p.ENDERECO->AsString());
    nf.ENDERECO_NUMERO->setAsString(p.NUMERO->AsString());
    nf.COMPLEMENTO->setAsString(p.COMPLEMENTO->AsString());
    nf.BAIRRO->setAsString(p.BAIRRO->AsString());
    if (p.CIDADE_ID->IsNull())
        nf.CIDADE_ID->Clear();
    else
        nf.CIDADE_ID->setAsString(p.CIDADE_ID->AsString());
    nf.UF->setAsString(p.CIDADE_UF->AsString());
    nf.CEP->setAsString(p.CEP->AsString());
    nf.EMAIL->setAsString(p.EMAIL->AsString());
    nf.RETER_ISS->setAsBoolean(p.RETER_ISS->AsBoolean());
    nf.RETER_IR->setAsBoolean(p.RETER_IR->AsBoolean());
    nf.RETER_PIS_COFINS_CSLL->setAsBoolean(p.RETER_PIS_COFINS_CSLL->AsBoolean());
    nf.ESTRANGEIRO->setAsBoolean(p.ESTRANGEIRO->AsBoolean());
    nf.CalcularImpostos();
}
