#pragma once

#include "data/Singleton.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TIntegracaoZinvo;

// How Item tells that a supplier id is not registered.
enum class TFormaNotificacao { fnValidationError, fnMensagemErro };

// The descriptors of the integrations by supplier id: the built-in suppliers register theirs at
// start-up, the catalogue's job those defined on the server. Owns them; main thread only.
class TIntegracaoManager : public TSingleton<TIntegracaoManager>
{
    friend class TSingleton<TIntegracaoManager>;

public:
    static inline const QString MensagemNaoCarregada =
        QStringLiteral("Não foi possível carregar os dados desta integração.\r\nPor favor, tente novamente em alguns instantes.");

    // Checks the descriptor, then keeps it under its supplier id, freeing the one it replaces.
    void RegisterIntegracao(std::unique_ptr<TIntegracaoZinvo> Integracao);
    // Exactly that id (letter case counts). None: raises, or shows the error and gives null.
    TIntegracaoZinvo* Item(const QString& FornecedorID,
                           TFormaNotificacao Forma = TFormaNotificacao::fnValidationError) const;
    bool Contem(const QString& FornecedorID) const { return FIntegracoes.contains(FornecedorID); }
    QList<TIntegracaoZinvo*> Integracoes() const;
    // The supplier ids whose imports log in with each user's own login.
    QStringList FornecedoresComAutenticacaoPorUsuario() const;

private:
    TIntegracaoManager();
    ~TIntegracaoManager();

    QHash<QString, std::shared_ptr<TIntegracaoZinvo>> FIntegracoes;
};
