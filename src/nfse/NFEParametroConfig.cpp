/*
 * Builds a provider's catalogue of settings, each entry holding a caption, a value and a required
 * flag under a fixed key. A provider first creates the entries it needs through the Criar methods,
 * then the values are filled in, and Validar checks them before use. The Criar methods go through
 * criar, which reuses an existing entry, while Adicionar refuses a duplicate. Keys are compared
 * exactly, letter case included, by a linear search.
 */
#include "nfse/NFEParametroConfig.h"

#include "data/ValidationError.h"
#include "platform/Exception.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// The batch limit is in every catalogue from the start, whatever a provider adds later.
TNFEParametroConfig::TNFEParametroConfig() { CriarLimitePorLote(); }

TNFEParametro& TNFEParametroConfig::Adicionar(const QString& Parametro)
{
    if (Contem(Parametro))
        throw EAssertionFailed(u"Parâmetro %1 já criado."_s.arg(Parametro));
    // The vector moves its pairs when it grows, but the parameter stays at its own address, so
    // references returned earlier remain valid.
    FParametros.emplace_back(Parametro, std::make_unique<TNFEParametro>());
    FParametroAtual = FParametros.back().second.get();
    return *FParametroAtual;
}

bool TNFEParametroConfig::Contem(const QString& Nome) const
{
    for (const auto& [chave, p] : FParametros)
        if (chave == Nome)
            return true;
    return false;
}

// The catalogue is const here but the parameter is not: callers can change its value through the
// returned reference.
TNFEParametro& TNFEParametroConfig::GetParametro(const QString& Nome) const
{
    for (const auto& [chave, p] : FParametros)
        if (chave == Nome)
            return *p;
    throw Exception(u"Parâmetro %1 não foi criado."_s.arg(Nome));
}

QStringList TNFEParametroConfig::Chaves() const
{
    QStringList r;
    for (const auto& [chave, p] : FParametros)
        r << chave;
    return r;
}

void TNFEParametroConfig::Validar() const
{
    for (const auto& [chave, p] : FParametros) {
        // The exemption looks at the type of the stored value, because false is a valid answer. A
        // yes/no setting that was never given a value has no type yet, so it goes on to the check
        // below and fails if required.
        if (!p->Requerido || p->Valor.metaType() == QMetaType::fromType<bool>())
            continue;
        // The number 0 becomes "0" and passes, and so does a text of blanks; a type that has no
        // text form counts as missing. The message shows the caption, not the key.
        if (!p->Valor.isValid() || p->Valor.isNull() || p->Valor.toString().isEmpty())
            throw EValidationError(u"É necessário informar %1 nas configurações da nota fiscal eletrônica."_s.arg(p->Nome));
    }
}

TNFEParametro& TNFEParametroConfig::criar(const char* chave, const char16_t* legenda)
{
    const QString k = QString::fromLatin1(chave);
    // Calling a Criar method twice is harmless: the second call finds the entry, keeps its value
    // and required flag, and only sets the caption again.
    TNFEParametro& p = Contem(k) ? GetParametro(k) : Adicionar(k);
    p.Nome = QString::fromUtf16(legenda);
    return p;
}

// Each of these methods returns the entry so that the caller can adjust it; untouched, a new one
// is required and has no value.
TNFEParametro& TNFEParametroConfig::CriarAmbienteTeste() { return criar("NFEAmbienteDeTeste", u"Ambiente de Teste"); }
TNFEParametro& TNFEParametroConfig::CriarCMC() { return criar("NFECMC", u"Cadastro Municipal do Contribuinte"); }
TNFEParametro& TNFEParametroConfig::CriarCNPJPrefeitura() { return criar("NFECNPJPrefeitura", u"CNPJ da Prefeitura"); }
TNFEParametro& TNFEParametroConfig::CriarCodigoAtividade() { return criar("NFECodigoAtividade", u"Código de Atividade"); }
TNFEParametro& TNFEParametroConfig::CriarCodigoCNAE() { return criar("NFECodigoCNAE", u"Código CNAE"); }
TNFEParametro& TNFEParametroConfig::CriarCodigoContribuinte() { return criar("NFECodigoContribuinte", u"Código do Contribuinte"); }
TNFEParametro& TNFEParametroConfig::CriarCodigoServico() { return criar("NFECodigoServico", u"Código do Serviço"); }
// The key does not always follow the method's name, as here, so a lookup must use the literal.
TNFEParametro& TNFEParametroConfig::CriarCodigoServicoFederal() { return criar("NFEGeralCodigoFederal", u"Código do Serviço Federal"); }
TNFEParametro& TNFEParametroConfig::CriarCodigoUsuario() { return criar("NFECodigoUsuario", u"Código do Usuário"); }
TNFEParametro& TNFEParametroConfig::CriarCPF() { return criar("NFECPF", u"CPF"); }
TNFEParametro& TNFEParametroConfig::CriarDataAdesaoSimplesNacional()
{
    return criar("NFEDataAdesaoSimplesNacional", u"Data de Adesão Simples Nacional");
}
TNFEParametro& TNFEParametroConfig::CriarDescricaoServico() { return criar("NFEDescricaoServico", u"Descrição do Serviço"); }
TNFEParametro& TNFEParametroConfig::CriarFraseSecretaWebService()
{
    return criar("NFEFraseSecreta", u"Frase secreta para acessar o webservice");
}
TNFEParametro& TNFEParametroConfig::CriarIncentivoCultural() { return criar("NFEGeralIncentivoCultural", u"Incentivo Cultural"); }
TNFEParametro& TNFEParametroConfig::CriarLimitePorLote()
{
    TNFEParametro& p = criar("NFELimitePorLote", u"Limite de NFs por lote");
    // Set on each call, also for an existing entry: a provider that wants the limit required must
    // set the flag after its last call to this method.
    p.Requerido = false;
    return p;
}
TNFEParametro& TNFEParametroConfig::CriarRegimeEspecialTributacao()
{
    return criar("NFERegime", u"Regime Especial de Tributação");
}
TNFEParametro& TNFEParametroConfig::CriarSenhaWebService() { return criar("NFESenha", u"Senha para acessar o webservice"); }
TNFEParametro& TNFEParametroConfig::CriarSimplesNacional() { return criar("NFESimplesNacional", u"Optante Simples Nacional"); }
TNFEParametro& TNFEParametroConfig::CriarTextoValorAproxTributos()
{
    return criar("NFETextoValorAproxTributos", u"Texto Valor Aproximado Tributos");
}
TNFEParametro& TNFEParametroConfig::CriarTipoTributacao() { return criar("NFETributacao", u"Tipo de Tributação"); }
TNFEParametro& TNFEParametroConfig::CriarNaturezaOperacao() { return criar("NFENaturezaOperacao", u"Natureza de Operação"); }
TNFEParametro& TNFEParametroConfig::CriarNomePrefeitura() { return criar("NFENomePrefeitura", u"Nome da Prefeitura"); }
TNFEParametro& TNFEParametroConfig::CriarNumeroUltimoLote() { return criar("NFENumeroUltimoLote", u"Número do último lote"); }
TNFEParametro& TNFEParametroConfig::CriarOutrasInformacoes() { return criar("NFEOutrasInformacoes", u"Outras informações"); }
TNFEParametro& TNFEParametroConfig::CriarURLWebService() { return criar("NFEWebServiceURL", u"URL Webservice"); }
TNFEParametro& TNFEParametroConfig::CriarUsuarioWebService() { return criar("NFEUsuario", u"Usuário para acessar o webservice"); }
TNFEParametro& TNFEParametroConfig::CriarUtilizarValorTotalServico()
{
    return criar("NFEUtilizarValorTotalServico", u"Utilizar o valor total do serviço");
}
