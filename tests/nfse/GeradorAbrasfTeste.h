#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEManager.h"
#include "nfse/NFEParametroConfig.h"

#include <optional>

// An ABRASF writer whose layout version the test chooses (none: the writer's own).
class TGeradorAbrasfVersao : public TNFEABrasfGeradorLote
{
public:
    TGeradorAbrasfVersao(TNFEParametroConfig& P, TNFEPrestador& Prestador, std::optional<QString> Versao)
        : TNFEABrasfGeradorLote(P, Prestador), FVersao(std::move(Versao))
    {
    }
    // A city that renames the identifier attribute and the RPS identifier.
    bool IdMinusculo = false;

protected:
    QString VersaoLayout() const override { return FVersao ? *FVersao : TNFEABrasfGeradorLote::VersaoLayout(); }
    QString AtributoId() const override { return IdMinusculo ? QStringLiteral("id") : TNFEABrasfGeradorLote::AtributoId(); }
    QString FormatoIdRps() const override
    {
        return IdMinusculo ? QStringLiteral("rps%d%s") : TNFEABrasfGeradorLote::FormatoIdRps();
    }

private:
    std::optional<QString> FVersao;
};

// An ABRASF city whose RPS are uploaded on its site as an XML file, unsigned.
class TProvedorAbrasfArquivoTeste : public TNFEBaseAbrasf
{
protected:
    TClasseAssinadorLote ClasseAssinadorLote() const override { return {}; }
};

// A test city served by the provider T.
template <class T>
class TCidadeLoaderFactory : public TNFEBaseFactory
{
public:
    TCidadeLoaderFactory(const QString& id, const QString& nome)
    {
        FNFEClass = Classe<T>();
        FFrameConfigClass = QStringLiteral("TFrameNFEBaseExportacaoWebServiceConfig");
        FID = id;
        FNomeCidade = nome;
    }
};
