/*
 * Gives settings frames their common layout and the hidden key sequence, which the helper reports
 * through the virtual AtalhoSecreto. Descendants fill the layout in their constructors, and the
 * look is applied at each show, when their editors exist.
 */
#include "shell/ui/BaseConfigFrame.h"

#include "forms/AtalhoSecretoHelper.h"
#include "forms/ui/FormBaseCore.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameBaseConfig::TFrameBaseConfig(QWidget* owner) : QWidget(owner)
{
    FLayoutGeral = new QVBoxLayout(this);
    FLayoutGeral->setObjectName(u"dxLayoutControlGeral"_s);
    FAtalhoSecretoHelper = new TAtalhoSecretoHelper(this, [this] { AtalhoSecreto(); });
    FAtalhoSecretoHelper->Instalar(this);
}

TFrameBaseConfig::~TFrameBaseConfig() = default;

void TFrameBaseConfig::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Descendants add their editors after this constructor: give them the look when shown.
    ConfigurarAparenciaControles(this);
}
