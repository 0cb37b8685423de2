/*
 * Runs one signing pass over the batches, replacing each batch's lines with the signed text.
 * Assinar makes a signer from the factory, picks the issue or cancellation path by the batch type
 * and drops the signer at the end. Derived classes choose what is signed through TagsAssinarPorID
 * and AssinarArquivo.
 */
#include "nfse/NFEAssinadorLote.h"

#include "nfse/NFELote.h"
#include "nfse/WebServiceUtils.h"

namespace {

TNFEBaseAssinadorLote::TFabricaAssinador& fabricaPadrao()
{
    static TNFEBaseAssinadorLote::TFabricaAssinador f;
    return f;
}

} // namespace

TNFEBaseAssinadorLote::TFabricaAssinador TNFEBaseAssinadorLote::FabricaPadrao()
{
    // An empty factory means the built-in one, so setting an empty one brings it back.
    if (fabricaPadrao())
        return fabricaPadrao();
    return [] {
        return std::make_unique<TNFEAssinadorXML>([] { return TWebServiceUtils::Repositorio()->CertificadoDaSessao(); });
    };
}

void TNFEBaseAssinadorLote::DefinirFabricaPadrao(TFabricaAssinador Fabrica) { fabricaPadrao() = std::move(Fabrica); }

TNFEBaseAssinadorLote::TNFEBaseAssinadorLote(TFabricaAssinador Fabrica) : FFabrica(std::move(Fabrica)) {}

void TNFEBaseAssinadorLote::Assinar(TNFELotes& Lotes)
{
    if (!PrecisaAssinar())
        return;
    FLotes = &Lotes;
    FAssinador = FFabrica();
    const auto liberar = [this] {
        FAssinador.reset();
        FLotes = nullptr;
    };
    try {
        // Stops at whichever of the two counts is lower.
        for (int i = 0; i < Lotes.TotalLotes() && i < Lotes.Count(); ++i) {
            TNFELote& lote = Lotes.ObterLote(i);
            if (Lotes.TipoLote() == TTipoLote::tlEmissao)
                AssinarLoteEmissao(lote);
            else
                AssinarLoteCancelamento(lote);
        }
    } catch (...) {
        // Released on failure too, so FLotes does not keep pointing at the caller's list.
        liberar();
        throw;
    }
    liberar();
}

void TNFEBaseAssinadorLote::AssinarLoteEmissao(TNFELote& Lote)
{
    // Each name signs the text left by the one before: a later element that encloses an earlier
    // one also covers its signatures, so changing the order changes what is signed.
    for (const QString& tag : TagsAssinarPorID())
        Lote.Lote() = AssinarTag(tag, Lote.Lote().join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
    // Goes last because its digest covers the element signatures; adding one afterwards would
    // break it.
    if (AssinarArquivo())
        Lote.Lote() = AssinarXML(Lote.Lote().join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
}

void TNFEBaseAssinadorLote::AssinarLoteCancelamento(TNFELote& Lote)
{
    if (AssinarArquivo())
        Lote.Lote() = AssinarXML(Lote.Lote().join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
}
