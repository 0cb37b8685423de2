/*
 * Holds the packages by name and answers which services one of them includes. TRegistroPorNome
 * does the work shared with other tables keyed by name: creating the fields, wording the duplicate
 * error, setting up a merge and adding a name. Unlike TDmNavio, the data set has an ATUALIZADO_EM
 * field and is opened through TControleCache.
 */
#include "sales/DmPacote.h"

#include "data/ControleCache.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/RegistroPorNome.h"
#include "shell/QueryDataSetChaveUnica.h"

using namespace Qt::StringLiterals;

TDmPacote::TDmPacote(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDPacote))
{
    cdsPacote = AddDataSet<TQueryDataSetChaveUnica>(u"cdsPacote"_s);
    cdsPacote->setProviderName(u"dspPacote"_s);
    cdsPacote->setFilterOptions(foCaseInsensitive);
    NOME = TRegistroPorNome::CriarCampoNome(*cdsPacote, 50);
    SERVICOS_INCLUSOS = cdsPacote->CreateField(u"SERVICOS_INCLUSOS"_s, TFieldType::ftMemo);
    SERVICOS_INCLUSOS->setDisplayLabel(u"Serviços Inclusos"_s);
    ATUALIZADO_EM = TRegistroPorNome::CriarCampoAtualizadoEm(*cdsPacote);
    TRegistroPorNome::DefinirMensagemDuplicado(*cdsPacote, u"UNQ_PK_PACOTE"_s, u"Pacote já cadastrado."_s);
    SetDataSet(cdsPacote);
}

void TDmPacote::OpenLookups()
{
    TCustomDM::OpenLookups();
    TControleCache::AbrirDataSet(*cdsPacote, u"PACOTE"_s);
}

void TDmPacote::ConfigUnificacao(TDadosUnificacao& Dados)
{
    TCustomDM::ConfigUnificacao(Dados);
    TRegistroPorNome::ConfigUnificacao(Dados, u"PACOTE"_s, *NOME, PermissaoExcluirComVinculo, staticMetaObject);
}

void TDmPacote::Adicionar(const QString& Pacote) { TRegistroPorNome::Adicionar(*this, *cdsPacote, *NOME, Pacote); }

QString TDmPacote::ObterServicosInclusos(const QString& PacoteNome)
{
    // The data set may still be closed when a caller asks for a package, and Lookup needs its
    // rows, so it is opened on first use. Later calls search the rows already in memory.
    if (!cdsPacote->Active())
        OpenLookups();
    return cdsPacote->Lookup(u"NOME"_s, PacoteNome, u"SERVICOS_INCLUSOS"_s).toString();
}
