#pragma once

#include <QString>

class TDmBaseIntegracao;

// What a built-in integration's run sets on its query screen, a class the screens' library
// registers by name: the descriptor's texts and the import data module it works on.
class ITelaIntegracao
{
public:
    virtual ~ITelaIntegracao() = default;
    virtual void setMensagemPersonalizada(const QString& Value) = 0;
    virtual void SetURIIntegracaoAjuda(const QString& Slug) = 0;
    virtual void SetLabelDocumento(const QString& Value) = 0;
    virtual void ExibirTarjaIntegracaoDepreciada(const QString& Mensagem, const QString& Link) = 0;
    virtual void SetDataModule(TDmBaseIntegracao* Value) = 0;
};
