#pragma once

#include "imports/BaseImportadorREST.h"
#include "imports/VendasZinvoApi.h"

#include <optional>

class TAsyncAPIRESTClient;
class TZinvoAPIArquivos;

// The importer of the integrations whose sales the web API gathers: a refresh process of the
// configuration's imported sales for a date, a document, an uploaded XML file or none, the sales
// it found, one of them downloaded and converted, and the link back to the sale it became.
class TZinvoAPIImportador : public TBaseImportadorREST,
                            public IConsultaPeriodo,
                            public IConsultaLocalizador,
                            public IConsultaArquivo,
                            public IProcessarAvisos
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZinvoAPIImportador(const TDadosIntegracao& ConfiguracaoIntegracao);
    // A configuration known only by its id.
    explicit TZinvoAPIImportador(const QString& IntegracaoID);
    ~TZinvoAPIImportador() override;

    // A zero start date asks nothing and answers the last list; the end date is not sent.
    std::vector<Importacao::TDetalheVenda> ListarVendas(const QDate& DataInicio, const QDate& DataFim) override;
    std::vector<Importacao::TDetalheVenda> ListarVendas(const QString& Localizador) override;
    // Only ".xml" files (that letter case); a storage refusal shows its message and answers the
    // last list.
    std::vector<Importacao::TDetalheVenda> ListarVendasArquivo(const QString& CaminhoArquivo) override;
    std::vector<Importacao::TDetalheVenda> ListarVendasSemFiltro() override;
    QStringList Avisos() override { return FAvisos; }

    void ImportarVenda(const Importacao::TDetalheVenda& DetalheVenda) override;
    bool ConverterVenda(Importacao::TVendaVO& VendaVO) override;

    // Tells the web API which sale its imported sale became; a refusal is logged and shown
    // ("A venda foi salva, mas não foi possível vinculá-la…"), the sale stays saved. False then.
    static bool AtualizarVinculoVenda(const QString& IntegracaoID, const QString& VendaID,
                                      const QString& VendaImportadaID);

    TAsyncAPIRESTClient& APIClient() { return *FAPIClient; }
    const std::optional<ZinvoApi::TVendasZinvoApi>& VendaImportada() const { return FVendaImportada; }

private:
    std::vector<Importacao::TDetalheVenda> Atualizar(const ZinvoApi::TImportedSalesFilter& Filtro);
    bool Receber(const TAsyncProcessResponse& Resposta, const QString& Location);
    ZinvoApi::TImportedSalesFilter Filtro() const;
    static QString Caminho(const QString& VendaImportadaID);

    std::vector<Importacao::TDetalheVenda> FVendasDisponiveis;
    std::optional<ZinvoApi::TVendasZinvoApi> FVendaImportada;
    std::unique_ptr<TAsyncAPIRESTClient> FAPIClient;
    std::unique_ptr<TZinvoAPIArquivos> FZinvoAPIArquivos;
    QStringList FAvisos;
};
