#pragma once

#include "data/BackgroundJob.h"
#include "imports/CatalogoIntegracoes.h"
#include "imports/IntegracaoZinvo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One catalogue load through the web API's shared login.
class TZinvoAPIIntegracoesRestClient
{
public:
    // The answer's entries, in order; any failure is logged and gives none.
    std::vector<CatalogoIntegracoes::TIntegration> ConsultarIntegracoes();
    // The same over a body already received.
    static std::vector<CatalogoIntegracoes::TIntegration> LerResposta(const QByteArray& Corpo);
    // The valid entries of a compatible version, one per id: the highest version, on a tie the one
    // standing last in the answer.
    static std::vector<CatalogoIntegracoes::TIntegration>
    FiltrarVersoesCompativeis(std::vector<CatalogoIntegracoes::TIntegration> Integracoes, bool VersaoInterna);
};

// Turns the catalogue into descriptors of TZinvoAPIImportador integrations.
class TZinvoAPIIntegracoes
{
public:
    using TConsulta = std::function<std::vector<CatalogoIntegracoes::TIntegration>()>;

    // Request, validation, filter, order by version (highest first) and conversion.
    std::vector<std::unique_ptr<TIntegracaoZinvo>> IntegracoesAPI();
    // The same over entries already read (tests, the fuzz target).
    static std::vector<std::unique_ptr<TIntegracaoZinvo>>
    IntegracoesAPI(std::vector<CatalogoIntegracoes::TIntegration> Integracoes, bool VersaoInterna);

    static std::unique_ptr<TIntegracaoZinvo> CriarIntegracao(const CatalogoIntegracoes::TIntegration& Integracao);
    static QString FormularioConsulta(const CatalogoIntegracoes::TIntegration& Integracao);

    // Where the entries come from; the web API by default.
    TConsulta Consulta;
};

// Loads the catalogue in the background until a run yields descriptors, then registers them on
// the main thread.
class TZinvoAPIIntegracoesJob : public TBackgroundJob
{
public:
    TZinvoAPIIntegracoesJob();
    ~TZinvoAPIIntegracoesJob() override;
    void Executar() override;
    QString ClassName() const override { return QStringLiteral("TZinvoAPIIntegracoesJob"); }

    // Registers a batch in order; a descriptor the registry refuses is logged and dropped.
    static void Registrar(std::vector<std::unique_ptr<TIntegracaoZinvo>> Integracoes);

    TZinvoAPIIntegracoes& Integracoes() { return *FIntegracoes; }

private:
    std::unique_ptr<TZinvoAPIIntegracoes> FIntegracoes;
};

// The built-in integrations, in the order they are registered after login; the supplier library
// fills each slot with its descriptor's factory at start-up.
class TIntegracoesNativas
{
public:
    using TFabrica = std::function<std::unique_ptr<TIntegracaoZinvo>()>;
    static const QStringList& Nomes(); // the registration order
    // Raises for a name not in the list.
    static void Definir(const QString& Nome, TFabrica Fabrica);
    static TFabrica Fabrica(const QString& Nome);
    static void Limpar(); // tests
};

// The start-up step after login: the built-in descriptors in list order, then the catalogue's job
// handed to TBackground.
void RegistrarIntegracoes();
// The same, the job handed to Fila.
void RegistrarIntegracoes(const std::function<void(std::shared_ptr<TBackgroundJob>)>& Fila);
