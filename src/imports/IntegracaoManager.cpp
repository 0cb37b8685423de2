/*
 * Keeps the integration descriptors in a hash by supplier id. Registration validates and takes
 * ownership; the lookups hand out plain pointers that stay owned by the hash.
 */
#include "imports/IntegracaoManager.h"

#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "imports/IntegracaoZinvo.h"

TIntegracaoManager::TIntegracaoManager() = default;
TIntegracaoManager::~TIntegracaoManager() = default;

void TIntegracaoManager::RegisterIntegracao(std::unique_ptr<TIntegracaoZinvo> Integracao)
{
    Q_ASSERT(Integracao);
    Integracao->ValidarInformacoes();
    // Read before the move below, which empties Integracao.
    const QString id = Integracao->Fornecedor->ID();
    // QHash needs copyable values, hence the shared_ptr. Pointers handed out earlier for this same
    // id dangle once the replaced descriptor is freed.
    FIntegracoes.insert(id, std::shared_ptr<TIntegracaoZinvo>(std::move(Integracao)));
}

TIntegracaoZinvo* TIntegracaoManager::Item(const QString& FornecedorID, TFormaNotificacao Forma) const
{
    const auto it = FIntegracoes.constFind(FornecedorID);
    if (it != FIntegracoes.constEnd())
        return it->get();
    if (Forma == TFormaNotificacao::fnValidationError)
        throw EValidationError(MensagemNaoCarregada);
    TMensagem::Erro(MensagemNaoCarregada);
    return nullptr;
}

QList<TIntegracaoZinvo*> TIntegracaoManager::Integracoes() const
{
    // The order is that of the hash, so it is arbitrary and callers must not rely on it.
    QList<TIntegracaoZinvo*> r;
    r.reserve(FIntegracoes.size());
    for (const auto& i : FIntegracoes)
        r << i.get();
    return r;
}

QStringList TIntegracaoManager::FornecedoresComAutenticacaoPorUsuario() const
{
    QStringList r;
    for (TIntegracaoZinvo* i : Integracoes())
        if (i->Importacao.AutenticacaoPorUsuario)
            r << i->Fornecedor->ID();
    return r;
}
