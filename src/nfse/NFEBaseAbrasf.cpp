/*
 * Supplies the ABRASF defaults for a provider: the settings it offers, the checks on notes and
 * company, and the classes that write, sign and deliver a batch. A problem with a note is added to
 * that note, so several can be collected, while a company without a city code raises an exception.
 * The two city code checks are separate virtual methods, so a descendant can replace one and keep
 * the rest.
 */
#include "nfse/NFEBaseAbrasf.h"

#include "data/ValidationError.h"
#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kMaximoDigitosTelefone = 11;
}

void TNFEBaseAbrasf::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    P.CriarSimplesNacional();
    P.CriarRegimeEspecialTributacao().Requerido = false;
    P.CriarCodigoServico().Requerido = false;
    P.CriarCodigoCNAE().Requerido = false;
    P.CriarCodigoAtividade();
    P.CriarAmbienteTeste().Requerido = false;
    P.CriarOutrasInformacoes().Requerido = false;
    P.CriarUtilizarValorTotalServico().Requerido = false;
}

void TNFEBaseAbrasf::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    TNFEBase::ValidarNotaFiscal(NF);
    TNFEValidacaoTomador::Validar(NF, cCidade);
    // Counts every character that Telefone() returns: 11 pass, 12 add the error.
    if (NF.Tomador().Telefone().size() > kMaximoDigitosTelefone)
        NF.AdicionarErro(u"Telefone inválido. Campo não pode possuir mais de %1 dígitos."_s.arg(kMaximoDigitosTelefone));
    // For a foreign taker the checks end here, so ValidarNotaFiscalAbrasf is not called either; a
    // rule that must also hold for foreigners belongs in an override of ValidarNotaFiscal.
    if (NF.Tomador().Estrangeiro)
        return;
    ValidarCodigoMunicipioTomador(NF);
    ValidarNotaFiscalAbrasf(NF);
}

void TNFEBaseAbrasf::ValidarCodigoMunicipioTomador(TNFENotaFiscal& NF) { TNFEValidacaoTomador::Validar(NF, cCodigoIBGE); }

void TNFEBaseAbrasf::ValidarDadosPrestador(const TNFEPrestador& Prestador)
{
    TNFEBase::ValidarDadosPrestador(Prestador);
    ValidarCodigoMunicipioPrestador(Prestador);
}

void TNFEBaseAbrasf::ValidarCodigoMunicipioPrestador(const TNFEPrestador& Prestador)
{
    if (Prestador.Codigo_IBGE().isEmpty())
        throw EValidationError(u"O código IBGE da cidade %1 é obrigatório."_s.arg(Prestador.Cidade()));
}

TClasseGeradorLote TNFEBaseAbrasf::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEABrasfGeradorLote>(); }
TClasseExportacao TNFEBaseAbrasf::ClasseExportacao() const { return TClasseExportacao::De<TNFEExportacaoArquivoXML>(); }
TClasseAssinadorLote TNFEBaseAbrasf::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEAbrasfAssinadorLote>(); }
