/*
 * Keeps the data set of ship names open for lookups and merging, and registers new names on
 * request. The common handling of tables keyed by name is delegated to TRegistroPorNome; this
 * module supplies the table, field size, duplicate message and merge permission. OpenLookups opens
 * the data set only when it is not active, so a repeated call does not open it again.
 */
#include "sales/DmNavio.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/RegistroPorNome.h"
#include "shell/QueryDataSetChaveUnica.h"

using namespace Qt::StringLiterals;

TDmNavio::TDmNavio(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDNavio))
{
    cdsNavio = AddDataSet<TQueryDataSetChaveUnica>(u"cdsNavio"_s);
    cdsNavio->setProviderName(u"dspNavio"_s);
    cdsNavio->setFilterOptions(foCaseInsensitive);
    NOME = TRegistroPorNome::CriarCampoNome(*cdsNavio, 30);
    TRegistroPorNome::DefinirMensagemDuplicado(*cdsNavio, u"UNQ_PK_NAVIO"_s, u"Navio já cadastrado"_s);
    SetDataSet(cdsNavio);
}

void TDmNavio::OpenLookups()
{
    TCustomDM::OpenLookups();
    // Few rows, and no stamp to keep them in the cache by: all at once from the server.
    if (!cdsNavio->Active())
        cdsNavio->Open();
}

void TDmNavio::ConfigUnificacao(TDadosUnificacao& Dados)
{
    TCustomDM::ConfigUnificacao(Dados);
    TRegistroPorNome::ConfigUnificacao(Dados, u"NAVIO"_s, *NOME, PermissaoExcluirComVinculo, staticMetaObject);
}

void TDmNavio::Adicionar(const QString& Navio) { TRegistroPorNome::Adicionar(*this, *cdsNavio, *NOME, Navio); }
