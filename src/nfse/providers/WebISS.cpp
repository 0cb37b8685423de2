/*
 * Sends a batch or a cancellation as one SOAP call, pairing the fixed header text with the XML it
 * is given. The provider class hands out the generator, exporter and cancellation classes; the
 * last two differ in the operation they name and share the namespace and header of TWebISSServico.
 * The city factories reuse one constructor, which sets the provider class and the settings page.
 */
#include "nfse/providers/WebISS.h"

#include "data/StringUtils.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/AbrasfMensagens.h"

using namespace Qt::StringLiterals;

TClasseGeradorLote TNFEBaseWebISS202::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEBaseWebISSGeradorLote202>(); }
TClasseExportacao TNFEBaseWebISS202::ClasseExportacao() const { return TClasseExportacao::De<TNFEBaseWebISSExportacao>(); }
TClasseCancelamento TNFEBaseWebISS202::ClasseCancelamento() const { return TClasseCancelamento::De<TNFEBaseWebISSCancelamento>(); }

QString TNFEBaseWebISSGeradorLote202::CodigoServico() const
{
    // The base still chooses the code and only its punctuation is dropped here, so a code without
    // digits would come out empty.
    return TStringUtils::SomenteNumeros(TNFEAbrasfGeradorLote202::CodigoServico());
}

QString TWebISSServico::Cabecalho()
{
    // The %1 takes the namespace of the XML. The version stands in the versao attribute, in
    // versaoDados and in the lookup key, so the three have to change together.
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecalho xmlns=\"%1\" versao=\"2.02\"><versaoDados>2.02</versaoDados></cabecalho>"_s.arg(
        NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace2.02"_s));
}

// This namespace belongs to the SOAP call and has its own key; it is not the one written inside
// the header.
QString TWebISSServico::Namespace() { return NFSeEnderecos::Obter(u"ABRASF"_s, u"NamespaceServico2.02"_s); }

QString TNFEBaseWebISSExportacao::EnviarLote(const QString& XML)
{
    return TAbrasfMensagens::Chamar(CriarHTTPRIO(), URL(), TWebISSServico::Namespace(), u"RecepcionarLoteRpsSincrono"_s,
                                    TWebISSServico::Cabecalho(), XML);
}

QString TNFEBaseWebISSCancelamento::EnviarCancelamento(const QString& XML)
{
    return TAbrasfMensagens::Chamar(CriarHTTPRIO(), URL(), TWebISSServico::Namespace(), u"CancelarNfse"_s, TWebISSServico::Cabecalho(), XML);
}

// --- cities ---

TNFEWebISSFactory::TNFEWebISSFactory(const QString& ID, const QString& NomeCidade)
{
    FNFEClass = Classe<TNFEBaseWebISS202>();
    // The page with the service's address: the provider requires it, the plain ABRASF page has no
    // field for it.
    FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
    // The cities share provider class and page, so the id and the name are all that tells them
    // apart; each id must be unique.
    FID = ID;
    FNomeCidade = NomeCidade;
}

TNFEAracajuFactory::TNFEAracajuFactory() : TNFEWebISSFactory(u"{DF526A73-F1FA-479A-A334-2EEA24DB9FD5}"_s, u"Aracaju, SE"_s) {}
TNFENiteroiFactory::TNFENiteroiFactory() : TNFEWebISSFactory(u"{617888F8-2A23-4BEC-891E-99B5F5F03E7F}"_s, u"Niterói, RJ"_s) {}
