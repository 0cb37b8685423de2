#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// One NFS-e setting a provider needs: its caption in messages, its value, whether it is required.
class TNFEParametro
{
public:
    QString Nome;
    QString Descricao;
    QVariant Valor;
    bool Requerido = true;
};

// A provider's catalogue of NFS-e settings, by the settings' names, in creation order. The loader
// copies the company's settings in before an operation and back afterwards.
class TNFEParametroConfig
{
public:
    TNFEParametroConfig();
    virtual ~TNFEParametroConfig() = default;

    // A key already present is a programming error (EAssertionFailed).
    TNFEParametro& Adicionar(const QString& Parametro);
    // "Parâmetro %s não foi criado." for a key no provider step created.
    TNFEParametro& GetParametro(const QString& Nome) const;
    bool Contem(const QString& Nome) const;
    // The first required parameter without a value stops with "É necessário informar %s nas
    // configurações da nota fiscal eletrônica."; a Boolean always has one.
    void Validar() const;
    // The keys in creation order.
    QStringList Chaves() const;

    TNFEParametro& CriarAmbienteTeste();
    TNFEParametro& CriarCMC();
    TNFEParametro& CriarCNPJPrefeitura();
    TNFEParametro& CriarCodigoAtividade();
    TNFEParametro& CriarCodigoCNAE();
    TNFEParametro& CriarCodigoContribuinte();
    TNFEParametro& CriarCodigoServico();
    TNFEParametro& CriarCodigoServicoFederal();
    TNFEParametro& CriarCodigoUsuario();
    TNFEParametro& CriarCPF();
    TNFEParametro& CriarDataAdesaoSimplesNacional();
    TNFEParametro& CriarDescricaoServico();
    TNFEParametro& CriarFraseSecretaWebService();
    TNFEParametro& CriarIncentivoCultural();
    TNFEParametro& CriarLimitePorLote();
    TNFEParametro& CriarRegimeEspecialTributacao();
    TNFEParametro& CriarSenhaWebService();
    TNFEParametro& CriarSimplesNacional();
    TNFEParametro& CriarTextoValorAproxTributos();
    TNFEParametro& CriarTipoTributacao();
    TNFEParametro& CriarNaturezaOperacao();
    TNFEParametro& CriarNomePrefeitura();
    TNFEParametro& CriarNumeroUltimoLote();
    TNFEParametro& CriarOutrasInformacoes();
    TNFEParametro& CriarURLWebService();
    TNFEParametro& CriarUsuarioWebService();
    TNFEParametro& CriarUtilizarValorTotalServico();

private:
    TNFEParametro& criar(const char* chave, const char16_t* legenda);

    std::vector<std::pair<QString, std::unique_ptr<TNFEParametro>>> FParametros;
    TNFEParametro* FParametroAtual = nullptr;
};
