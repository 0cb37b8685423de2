#pragma once

#include "data/CustomDataModule.h"

#include <QVariant>

#include <memory>

class TDmEstadoClient;
class TDmPaisClient;
class TField;
class TIndiceTexto;

// The city register (provider "dspCidades"), shared through the lookup registry and read from
// the local cache while the server's stamp of "CIDADE" is unchanged. Typed or imported city
// names are resolved here; missing cities, states and countries are registered on the fly and
// stay pending in the lookups until a data client applies them.
class TDmCidadeClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDCidade = "{E6EB94E7-910C-4FFD-B07B-F40C7D0A78DC}";
    static constexpr const char* PermissaoExcluirComVinculo = "{3BAA52DA-411A-4E28-88C5-F63B400A45B8}";

    Q_INVOKABLE explicit TDmCidadeClient(QObject* owner = nullptr);
    ~TDmCidadeClient() override;

    void OpenLookups() override;
    void ConfigUnificacao(TDadosUnificacao& Dados) override;

    // NOME, UF and PAIS of the city as a list; null when unknown.
    QVariant CidadeEstadoPorID(const QString& CidadeID);
    QVariant CidadeIDPorIBGE(const QString& CodigoIBGE);
    // By the name without accents and letter case, in the state of that abbreviation when the
    // state lookup knows it, else in any state; null when none.
    QVariant CidadeIDPorNome(const QString& Nome, const QString& Sigla = QString());
    // The row whose NOME, UF and PAIS equal the three, ignoring case; null when none.
    QVariant SelecionarCidade(const QString& Nome, const QString& Sigla, const QString& Pais);
    QString SelecionarOuCadastrarCidade(const QString& Nome, const QString& Sigla, const QString& Pais);
    // False for a blank id; the city must be in the open lookup (EAssertionFailed otherwise).
    bool PaisEstrangeiro(const QString& CidadeID);

    // The name as the searches compare it: accents and ordinal signs replaced.
    static QString NomeSemAcento(const QString& Nome);

    // The shared state and country lookups, taken on first use unless given; the lookups of UF
    // and PAIS follow them.
    TDmEstadoClient* EstadoLookup();
    void setEstadoLookup(TDmEstadoClient* v);
    TDmPaisClient* PaisLookup();

    TQueryDataSet* cdsCidade = nullptr;
    TField *CIDADE_ID, *NOME, *ESTADO_ID, *PAIS_ID, *UF, *PAIS, *PAIS_SIGLA_2, *PAIS_SIGLA_3, *CODIGO_SISBACEN,
        *CODIGO_IBGE, *CODIGO_SIAFI, *CODIGO_SETEC, *ATUALIZADO_EM, *NOME_SEM_ACENTO;

private:
    void declararLookups();

    TDmEstadoClient* FEstadoLookup = nullptr;
    bool FLookupsDeclarados = false;

    // The cities by their name without accents, with UF and CIDADE_ID.
    std::unique_ptr<TIndiceTexto> FIndiceNomes;
};
