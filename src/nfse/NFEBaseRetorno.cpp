/*
 * Holds what the return readers share: Processar reduces the notes to the one protocol that
 * descendants query by, and FXML is bound to FArquivo so that what it writes collects there.
 */
#include "nfse/NFEBaseRetorno.h"

#include "data/ValidationError.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFENotaFiscal.h"

using namespace Qt::StringLiterals;

TNFEBaseRetorno::TNFEBaseRetorno(TNFEPrestador& Prestador) : FPrestador(Prestador) { FXML.Arquivo = &FArquivo; }

TNFEBaseRetorno::~TNFEBaseRetorno() = default;

TNFEBaseAssinadorXML& TNFEBaseRetorno::AssinadorXML()
{
    if (!FAssinadorXML)
        FAssinadorXML = TNFEBaseAssinadorLote::FabricaPadrao()();
    return *FAssinadorXML;
}

QString TNFEBaseRetorno::ProtocoloNF(const TNFENotaFiscal& NF) const { return NF.NFEProtocolo; }

bool TNFEBaseRetorno::ContemErroAceito(const QString& Texto) const
{
    // The empty case is ruled out first because every string contains the empty one, so any answer
    // would count as accepted.
    const QString aceito = ErroAceito();
    return !aceito.isEmpty() && Texto.contains(aceito);
}

void TNFEBaseRetorno::Processar(TListaNotasFiscais& NFs)
{
    FNFs = &NFs;
    // One return processing is one delivered batch: one protocol.
    FProtocolo.clear();
    for (const TNFENotaFiscal* nf : NFs) {
        const QString protocolo = ProtocoloNF(*nf);
        if (protocolo.isEmpty())
            throw EValidationError(
                u"A Nota Fiscal Nº %1 não possui número de protocolo. Não é possível processar o retorno"_s.arg(nf->NumeroNF));
        // The first note sets the protocol and the others must equal it; an empty list passes and
        // leaves it empty.
        if (FProtocolo.isEmpty())
            FProtocolo = protocolo;
        else if (protocolo != FProtocolo)
            throw EValidationError(u"Não é possível processar retorno de mais de um protocolo."_s);
    }
}
