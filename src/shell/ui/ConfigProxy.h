#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QLineEdit;
class TParamManager;

// The proxy's user name and password ("ProxyUsuario", "ProxySenha"); the proxy's address comes
// from the system. Shown in TFormConfigItem after a proxy refused the credentials.
class TFrameConfigProxy : public TFrameBaseConfig
{
    Q_OBJECT

public:
    explicit TFrameConfigProxy(QWidget* owner = nullptr);

    // "ProxyUsuario" (plain) and "ProxySenha" (encrypted), local, per user; once, at start-up.
    static void RegistrarParametros(TParamManager& params);

    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditProxyUsuario() const { return FEditProxyUsuario; }
    QLineEdit* EditProxySenha() const { return FEditProxySenha; }

private:
    QLineEdit* FEditProxyUsuario = nullptr;
    QLineEdit* FEditProxySenha = nullptr;
};
