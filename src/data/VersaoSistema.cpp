/*
 * Builds the description from QSysInfo on each call; the architecture is the running processor's,
 * not the build target's.
 */
#include "data/VersaoSistema.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

QString TVersaoSistema::Descricao()
{
    return u"%1 (kernel %2, %3)"_s.arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
                                       QSysInfo::currentCpuArchitecture());
}
