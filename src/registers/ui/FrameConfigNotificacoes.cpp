/*
 * Shows a settings page with one label linked to user_reports; it has no parameters of its own, so
 * reading and writing them stays with the base class.
 */
#include "registers/ui/FrameConfigNotificacoes.h"

#include "forms/ui/ConfiguradorLabelLink.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameConfigNotificacoes::TFrameConfigNotificacoes(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigNotificacoes"_s);
    FLabel = new QLabel(u"Configurar recebimento de e-mails."_s, this);
    FLabel->setObjectName(u"LabelConfigurarEmails"_s);
    dxLayoutControlGeral()->addWidget(FLabel);
    dxLayoutControlGeral()->addStretch(1);
    TConfiguradorLabelLink::ConfigurarMagicLink(FLabel, u"user_reports"_s);
}
