/*
 * Holds the cities in one cached dataset and resolves names, IBGE codes and ids to its rows.
 * Searches by name alone use an index on the accent-free name that the calc handler fills;
 * searches by name, state and country compare the texts themselves. Registering a missing city
 * first obtains its state and country from their own lookups, then posts the new row without
 * applying it. The country module is reached through the state module, so both work on the same
 * countries. On a closed dataset the searches return null, while PaisEstrangeiro raises.
 */
#include "registers/CidadeDataClient.h"

#include "data/ControleCache.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "platform/Exception.h"
#include "registers/EstadoDataClient.h"
#include "registers/IndiceTexto.h"
#include "registers/PaisDataClient.h"

using namespace Qt::StringLiterals;

TDmCidadeClient::TDmCidadeClient(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDCidade))
{
    cdsCidade = AddDataSet(u"cdsCidade"_s);
    cdsCidade->setProviderName(u"dspCidades"_s);
    CIDADE_ID = cdsCidade->CreateField(u"CIDADE_ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cdsCidade->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    ESTADO_ID = cdsCidade->CreateField(u"ESTADO_ID"_s, TFieldType::ftFixedChar, 36);
    PAIS_ID = cdsCidade->CreateField(u"PAIS_ID"_s, TFieldType::ftFixedChar, 36);
    UF = cdsCidade->CreateField(u"UF"_s, TFieldType::ftFixedChar, 2);
    PAIS = cdsCidade->CreateField(u"PAIS"_s, TFieldType::ftString, 30);
    PAIS_SIGLA_2 = cdsCidade->CreateField(u"PAIS_SIGLA_2"_s, TFieldType::ftString, 2);
    PAIS_SIGLA_3 = cdsCidade->CreateField(u"PAIS_SIGLA_3"_s, TFieldType::ftString, 3);
    CODIGO_SISBACEN = cdsCidade->CreateField(u"CODIGO_SISBACEN"_s, TFieldType::ftInteger);
    CODIGO_IBGE = cdsCidade->CreateField(u"CODIGO_IBGE"_s, TFieldType::ftFixedChar, 7);
    CODIGO_SIAFI = cdsCidade->CreateField(u"CODIGO_SIAFI"_s, TFieldType::ftFixedChar, 6);
    CODIGO_SETEC = cdsCidade->CreateField(u"CODIGO_SETEC"_s, TFieldType::ftString, 6);
    // The stamp the local cache compares with the server's, to the millisecond.
    ATUALIZADO_EM = cdsCidade->CreateField(u"ATUALIZADO_EM"_s, TFieldType::ftDateTime);
    NOME_SEM_ACENTO = cdsCidade->CreateField(u"NOME_SEM_ACENTO"_s, TFieldType::ftString, 50, TFieldKind::fkInternalCalc);

    TDataSetHelper::DefinirDisplayLabels(*cdsCidade, {{u"CIDADE_ID"_s, u"Cidade"_s},
                                                      {u"NOME"_s, u"Nome"_s},
                                                      {u"ESTADO_ID"_s, u"ESTADO_ID"_s},
                                                      {u"PAIS_ID"_s, u"País"_s},
                                                      {u"UF"_s, u"UF"_s},
                                                      {u"PAIS"_s, u"País"_s},
                                                      {u"PAIS_SIGLA_2"_s, u"Sigla 2"_s},
                                                      {u"PAIS_SIGLA_3"_s, u"Sigla 3"_s},
                                                      {u"CODIGO_SISBACEN"_s, u"Código SISBACEN"_s},
                                                      {u"CODIGO_IBGE"_s, u"Código IBGE"_s},
                                                      {u"CODIGO_SIAFI"_s, u"Código SIAFI"_s},
                                                      {u"CODIGO_SETEC"_s, u"Código SETEC"_s},
                                                      {u"ATUALIZADO_EM"_s, u"ATUALIZADO_EM"_s}});
    for (TField* f : {CIDADE_ID, ESTADO_ID, PAIS_ID, PAIS_SIGLA_2, PAIS_SIGLA_3, ATUALIZADO_EM, NOME_SEM_ACENTO})
        f->setVisible(false);
    NOME->setRequired(true);
    CIDADE_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // These four are not written on a save; the state and the country are saved through ESTADO_ID
    // and PAIS_ID.
    for (TField* f : {UF, PAIS, PAIS_SIGLA_2, PAIS_SIGLA_3})
        f->setProviderFlags(pfInWhere);
    ATUALIZADO_EM->setProviderFlags(0);
    CODIGO_IBGE->setEditMask(u"9999999;1;_"_s);
    CODIGO_SIAFI->setEditMask(u"999999;1;_"_s);
    // Sorted as numbers by the grids.
    CODIGO_IBGE->setTag(25);
    CODIGO_SIAFI->setTag(25);
    cdsCidade->setPKField(CIDADE_ID);
    // Typed names are looked up thousands of times (imports): by binary search on the index.
    cdsCidade->setIndexFieldNames(u"NOME_SEM_ACENTO;UF"_s);
    cdsCidade->setIndexCaseInsFields(u"NOME_SEM_ACENTO;UF"_s);
    cdsCidade->setLogAtivo(true);
    cdsCidade->CamposLookup() = {NOME, UF, PAIS};
    cdsCidade->DefinirCamposNaoPesquisaveis({NOME_SEM_ACENTO});
    cdsCidade->AddErrorMessage(u"UNQ_CIDADE_NOME_ESTADO_ID"_s, u"Cidade já cadastrada!"_s);
    // A new city starts in Brazil; code that registers a foreign one must set PAIS_ID after
    // Append.
    cdsCidade->OnNewRecord = [this](TDataSet&) { PAIS_ID->setAsString(TDmPaisClient::BrasilID()); };
    // The accent-free name is stored only in the internal calculation pass, whose values are kept
    // with the row and can therefore be indexed. Stored and searched names both go through
    // NomeSemAcento, so a change there needs the stored ones recalculated to keep them matching.
    cdsCidade->OnCalcFields = [this](TDataSet& ds) {
        if (ds.State() == TDataSetState::dsInternalCalc)
            NOME_SEM_ACENTO->setAsString(NomeSemAcento(NOME->AsString()));
    };
    // The order of the extra fields matters: CidadeIDPorNome reads UF as Valores[0] and CIDADE_ID
    // as Valores[1].
    FIndiceNomes = std::make_unique<TIndiceTexto>(*cdsCidade, *NOME_SEM_ACENTO, std::vector<const TField*>{UF, CIDADE_ID});
    SetDataSet(cdsCidade);
}

// Before the datasets: the index lets go of its dataset.
TDmCidadeClient::~TDmCidadeClient() { FIndiceNomes.reset(); }

QString TDmCidadeClient::NomeSemAcento(const QString& Nome) { return TStringUtils::RemoverCaracteresEspeciais(Nome); }

TDmEstadoClient* TDmCidadeClient::EstadoLookup()
{
    // Goes through the setter so that the UF and PAIS lookups are declared together with the first
    // use of the module.
    if (!FEstadoLookup)
        setEstadoLookup(GetLookup().Obter<TDmEstadoClient>());
    return FEstadoLookup;
}

void TDmCidadeClient::setEstadoLookup(TDmEstadoClient* v)
{
    // A module of the caller's own must be given before the first use of EstadoLookup: lookups and
    // dependencies are declared once, for the first module set, and a later one changes only this
    // pointer.
    FEstadoLookup = v;
    declararLookups();
}

TDmPaisClient* TDmCidadeClient::PaisLookup() { return EstadoLookup()->PaisLookup(); }

void TDmCidadeClient::declararLookups()
{
    if (FLookupsDeclarados || !FEstadoLookup)
        return;
    FLookupsDeclarados = true;
    TDmEstadoClient* estados = FEstadoLookup;
    TDmPaisClient* paises = estados->PaisLookup();
    // Followed only while the lookup is open: a closed one knows nothing to check against.
    cdsCidade->AddLookup(ESTADO_ID, UF, estados->SIGLA, [estados] { return estados->cdsEstado->Active(); });
    cdsCidade->AddLookup(PAIS_ID, PAIS, paises->NOME, [paises] { return paises->cdsPais->Active(); });
    // Countries and states registered on the fly are saved before the cities naming them.
    if (!cdsCidade->Dependencies().contains(estados->cdsEstado))
        cdsCidade->AddDependency(estados->cdsEstado);
    // Tested first because the state dataset belongs to another module, which may already have its
    // own link to the countries.
    if (!estados->cdsEstado->Dependencies().contains(paises->cdsPais))
        estados->cdsEstado->AddDependency(paises->cdsPais);
}

void TDmCidadeClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    // Called for its side effect: it declares the UF and PAIS lookups before the cities are
    // opened.
    EstadoLookup();
    TControleCache::AbrirDataSet(*cdsCidade, u"CIDADE"_s);
}

void TDmCidadeClient::ConfigUnificacao(TDadosUnificacao& Dados)
{
    TCustomDM::ConfigUnificacao(Dados);
    Dados.Tabela = u"CIDADE"_s;
    // Taken from the current row, so the dataset must stand on the city concerned.
    Dados.Nome = NOME->AsString();
    Dados.Permissao = QString::fromLatin1(PermissaoExcluirComVinculo);
    Dados.LookupClass = &TDmCidadeClient::staticMetaObject;
}

QVariant TDmCidadeClient::CidadeEstadoPorID(const QString& CidadeID)
{
    // A closed dataset gives the same null as an unknown city; a caller that must tell them apart
    // has to check Active itself.
    if (CidadeID.trimmed().isEmpty() || !cdsCidade->Active())
        return {};
    return cdsCidade->Lookup(u"CIDADE_ID"_s, CidadeID, u"NOME;UF;PAIS"_s);
}

QVariant TDmCidadeClient::CidadeIDPorIBGE(const QString& CodigoIBGE)
{
    if (CodigoIBGE.isEmpty() || !cdsCidade->Active())
        return {};
    return cdsCidade->Lookup(u"CODIGO_IBGE"_s, CodigoIBGE, u"CIDADE_ID"_s);
}

QVariant TDmCidadeClient::CidadeIDPorNome(const QString& Nome, const QString& Sigla)
{
    if (!cdsCidade->Active())
        return {};
    const QString nome = NomeSemAcento(Nome);
    // An abbreviation the state lookup does not know is ignored instead of failing the search: an
    // unknown "XX" leaves porEstado false, and the city is accepted in any state.
    const bool porEstado = !Sigla.isEmpty() && !EstadoLookup()->UFIDPorSigla(Sigla).isNull();
    cdsCidade->CheckBrowseMode();
    // An empty name, or an index that cannot be used at the moment, falls back to Locate. That
    // moves the current row to the city found, which is where CIDADE_ID is then read.
    if (nome.isEmpty() || !FIndiceNomes->Utilizavel()) {
        const bool achou = porEstado ? cdsCidade->Locate(u"NOME_SEM_ACENTO;UF"_s, QVariantList{nome, Sigla}, loCaseInsensitive)
                                     : cdsCidade->Locate(u"NOME_SEM_ACENTO"_s, nome, loCaseInsensitive);
        return achou ? QVariant(CIDADE_ID->AsString()) : QVariant();
    }
    // Several cities can share a name. With a known state the loop skips rows of other states and
    // returns the first that fits; without one it returns the first row listed.
    if (const std::vector<TIndiceTexto::TLinha>* linhas = FIndiceNomes->Linhas(nome))
        for (const TIndiceTexto::TLinha& l : *linhas)
            if (!porEstado || l.Valores[0].compare(Sigla, Qt::CaseInsensitive) == 0)
                return l.Valores[1];
    return {};
}

QVariant TDmCidadeClient::SelecionarCidade(const QString& Nome, const QString& Sigla, const QString& Pais)
{
    if (!cdsCidade->Active())
        return {};
    // A city without a state has no UF: an empty abbreviation names exactly those.
    const auto igual = [](const TField* f, const QString& v) {
        return f->AsString().trimmed().compare(v.trimmed(), Qt::CaseInsensitive) == 0;
    };
    // Accents count here, unlike in CidadeIDPorNome: "Sao Paulo" does not match "São Paulo". The
    // dataset is left on the row found, from which the id is read.
    const bool achou = TDataSetHelper::LocalizarPor(*cdsCidade, [&] {
        return igual(NOME, Nome) && igual(UF, Sigla) && igual(PAIS, Pais);
    });
    return achou ? QVariant(CIDADE_ID->AsString()) : QVariant();
}

QString TDmCidadeClient::SelecionarOuCadastrarCidade(const QString& Nome, const QString& Sigla, const QString& Pais)
{
    if (Nome.trimmed().isEmpty() || Pais.trimmed().isEmpty())
        throw EAssertionFailed(u"SelecionarOuCadastrarCidade: cidade ou país não informado."_s);
    // Searching first keeps an import that repeats a city from registering it twice.
    const QVariant id = SelecionarCidade(Nome, Sigla, Pais);
    if (!id.isNull())
        return id.toString();
    // No abbreviation means a city without a state: none is registered, and the empty id makes
    // ESTADO_ID null below.
    const QString estadoID = Sigla.isEmpty() ? QString() : EstadoLookup()->SelecionarOuCadastrarEstado(Sigla, Pais);
    const QString paisID = PaisLookup()->SelecionarOuCadastrarPais(Pais);
    // On a closed dataset the search above returned null without looking. Opening it empty gives
    // the new row a place without loading the cities.
    if (!cdsCidade->Active())
        cdsCidade->OpenEmpty();
    cdsCidade->Append();
    NOME->setAsString(Nome);
    if (estadoID.isEmpty())
        ESTADO_ID->Clear();
    else
        ESTADO_ID->setAsString(estadoID);
    // Replaces the Brazil id that OnNewRecord put in the appended row.
    PAIS_ID->setAsString(paisID);
    // UF and PAIS are filled with the caller's own texts, which SelecionarCidade compares, so the
    // next call with the same three values finds this row.
    UF->setAsString(Sigla);
    PAIS->setAsString(Pais);
    cdsCidade->Post();
    return CIDADE_ID->AsString();
}

bool TDmCidadeClient::PaisEstrangeiro(const QString& CidadeID)
{
    if (CidadeID.trimmed().isEmpty())
        return false;
    // A bool has no value for "unknown", so a closed lookup or a city that is not in it raises
    // instead of passing for Brazilian or foreign.
    if (!cdsCidade->Active())
        throw EAssertionFailed(u"PaisEstrangeiro: o lookup de cidades não está aberto."_s);
    const QVariant pais = cdsCidade->Lookup(u"CIDADE_ID"_s, CidadeID, u"PAIS_ID"_s);
    if (pais.isNull())
        throw EAssertionFailed(u"PaisEstrangeiro: cidade não encontrada no lookup: %1"_s.arg(CidadeID));
    return pais.toString() != TDmPaisClient::BrasilID();
}
