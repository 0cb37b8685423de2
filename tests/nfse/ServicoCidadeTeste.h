#pragma once

// The loopback city service of an end-to-end test: the program trusts the servers' authority,
// batches are signed with a certificate of the companies' one, the peer serves TLS on loopback.
#include "ACTeste.h"
#include "ParSOAP.h"

#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEAssinadorXML.h"
#include "nfse/WebServiceUtils.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

class TServicoCidadeTeste
{
public:
    TServicoCidadeTeste(const char* Servidores, const char* Empresas) : acServidor(Servidores), acEmpresa(Empresas) {}

    // The company's certificate has that serial ("Agencia Central").
    void IniciarServico(int Serial)
    {
        using namespace Qt::StringLiterals;
        const QString pem = QDir(pasta.path()).filePath(u"ac.pem"_s);
        acServidor.GravarPEM(pem);
        TWebServiceUtils::DefinirAutoridades(pem);
        const QByteArray pfx = acEmpresa.PKCS12(acEmpresa.Emitir("Agencia Central", std::string(), Serial), "s");
        TNFEBaseAssinadorLote::DefinirFabricaPadrao(
            [pfx] { return std::make_unique<TNFEAssinadorXML>([pfx] { return TCertificadoAssinatura{pfx, u"s"_s}; }); });
        par = std::make_unique<TParSOAP>(TParSOAP::TOpcoes{"127.0.0.1", &acServidor, nullptr});
    }
    void EncerrarServico()
    {
        par.reset();
        TWebServiceUtils::DefinirTempoResposta(0);
        TNFEBaseAssinadorLote::DefinirFabricaPadrao({});
        TWebServiceUtils::DefinirAutoridades(QString());
    }

    TACTeste acServidor;
    TACTeste acEmpresa;
    QTemporaryDir pasta;
    std::unique_ptr<TParSOAP> par;
};
