/*
 * Looks up the engine's factory in the application registry by its IID and asks capability
 * questions through a short-lived engine. With no factory, or when Criar returns null, Perguntar
 * answers false without calling the question.
 */
#include "invoices/NotaFiscalEletronicaIntf.h"

#include "data/AppRegistry.h"

std::shared_ptr<INotaFiscalEletronicaFabrica> INotaFiscalEletronicaFabrica::Registrada()
{
    return TAppRegistry::Instance().TryGet<INotaFiscalEletronicaFabrica>(
        QString::fromLatin1(INotaFiscalEletronicaFabrica::IID));
}

bool INotaFiscalEletronica::Perguntar(const std::function<bool(INotaFiscalEletronica&)>& Pergunta)
{
    const auto fabrica = INotaFiscalEletronicaFabrica::Registrada();
    if (!fabrica)
        return false;
    const std::unique_ptr<INotaFiscalEletronica> nfe = fabrica->Criar(nullptr);
    return nfe && Pergunta(*nfe);
}
