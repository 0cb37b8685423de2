/*
 * Sets up the cabin dataset and leaves the work common to registers keyed by name to
 * TRegistroPorNome: creating the fields, the duplicate message, merging and adding. This module
 * supplies what differs, namely the table name, the name length, the texts and the permission.
 */
#include "sales/DmCabine.h"

#include "data/ControleCache.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/RegistroPorNome.h"
#include "shell/QueryDataSetChaveUnica.h"

using namespace Qt::StringLiterals;

TDmCabine::TDmCabine(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDCabine))
{
    cdsCabine = AddDataSet<TQueryDataSetChaveUnica>(u"cdsCabine"_s);
    cdsCabine->setProviderName(u"dspCabine"_s);
    cdsCabine->setFilterOptions(foCaseInsensitive);
    NOME = TRegistroPorNome::CriarCampoNome(*cdsCabine, 30);
    ATUALIZADO_EM = TRegistroPorNome::CriarCampoAtualizadoEm(*cdsCabine);
    TRegistroPorNome::DefinirMensagemDuplicado(*cdsCabine, u"UNQ_PK_CABINE"_s, u"Cabine já cadastrada."_s);
    SetDataSet(cdsCabine);
}

void TDmCabine::OpenLookups()
{
    TCustomDM::OpenLookups();
    TControleCache::AbrirDataSet(*cdsCabine, u"CABINE"_s);
}

void TDmCabine::ConfigUnificacao(TDadosUnificacao& Dados)
{
    // The inherited configuration is filled in first, and the cabin's table, name field and merge
    // permission are then applied to the same Dados.
    TCustomDM::ConfigUnificacao(Dados);
    TRegistroPorNome::ConfigUnificacao(Dados, u"CABINE"_s, *NOME, PermissaoExcluirComVinculo, staticMetaObject);
}

void TDmCabine::Adicionar(const QString& Cabine) { TRegistroPorNome::Adicionar(*this, *cdsCabine, *NOME, Cabine); }
