/*
 * Implements the login interface by forwarding its calls to a shared REST caller, which must not
 * be null because the methods dereference it without a test.
 */
#pragma once

#include "shell/LoginServiceIntf.h"

#include <memory>

class TRestServiceCaller;

// ILogin over the REST convention ("Login" service).
class TLoginRestService : public ILogin
{
public:
    explicit TLoginRestService(std::shared_ptr<TRestServiceCaller> caller) : m_caller(std::move(caller)) {}
    QByteArray Login(const QString& UserName, const QString& Password) override;
    bool VerificarSenha(const QString& Senha) override;
    void AlterarSenha(const QString& SenhaAtual, const QString& NovaSenha) override;

private:
    std::shared_ptr<TRestServiceCaller> m_caller;
};
