#pragma once

#include "shell/ui/LoginForm.h"

// The product's login dialog: "Esqueceu sua senha?" opens the web application's page for a new
// password of the customer whose server is configured.
class TFormLoginZinvo : public TFormLogin
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormLoginZinvo(QWidget* parent = nullptr);

    // The web application's address ("EnderecoAplicacaoWeb", global, local), a deployment value.
    static QString ParamEnderecoAplicacaoWeb();
    static QString EnderecoAplicacaoWebPadrao();
    static void RegistrarParametros(TParamManager& params);

    // The page for a server address: the part before its first "." (after any "http://" or
    // "https://") names the customer. An empty customer raises EValidationError "Não é possível
    // realizar sua solicitação.\r\n\r\nPor favor, entre em contato com o suporte.".
    static QString URLEsqueciSenha(const QString& EnderecoServidor, const QString& EnderecoAplicacaoWeb);
    // Opens that page for the configured server.
    void EsqueciSenha();
};
