#pragma once

#include "shell/UsuarioAtualIntf.h"

#include <functional>

class IClientConnection;

// The logged-in user's id, name and e-mail. The name and e-mail come from the user's person record
// ("PESSOA_ID", "NOME", "EMAIL"), read on first use and kept; a registers module may supply its own
// source instead.
class TUsuarioAtual : public IUsuarioAtual
{
public:
    using TFonte = std::function<TDadosUsuario(const QString& usuarioId)>;

    TUsuarioAtual(QString usuarioId, TFonte fonte);
    TDadosUsuario Dados() override;

    // The person record through the connection's data service (provider "dspPessoa").
    static TFonte FonteConexao(IClientConnection& connection);
    // Installed by the registers module; empty: FonteConexao.
    static void SetFontePadrao(std::function<TFonte(IClientConnection&)> fabrica);
    static TFonte FontePadrao(IClientConnection& connection);

private:
    QString m_usuarioId;
    TFonte m_fonte;
    bool m_lido = false;
    TDadosUsuario m_dados;
};
