#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QLabel;

// "Notificações": which e-mails the user receives is chosen on the web application.
class TFrameConfigNotificacoes : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigNotificacoes(QWidget* owner = nullptr);

    QLabel* LabelConfigurarEmails() const { return FLabel; }

private:
    QLabel* FLabel;
};
