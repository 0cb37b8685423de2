/*
 * Decides when a job is due from its last start and a growing interval, both updated by Executar
 * through a replaceable clock.
 */
#include "BackgroundJob.h"

#include "platform/TypeName.h"

#include <algorithm>
#include <typeinfo>

TBackgroundJob::TBackgroundJob() = default;
TBackgroundJob::~TBackgroundJob() = default;

bool TBackgroundJob::DeveExecutar()
{
    if (Status() != jsInProgress)
        return false;
    return m_ultimaExecucao.isNull() || Agora() >= m_ultimaExecucao.addSecs(m_segundosIntervalo);
}

void TBackgroundJob::Executar()
{
    m_ultimaExecucao = Agora();
    // The first run already raises 15 to 30, so the second is due 30 s after it; the 39th run
    // reaches 600.
    m_segundosIntervalo = std::min(m_segundosIntervalo + IncrementoIntervalo, IntervaloMaximo);
}

void TBackgroundJob::SetRelogio(TRelogio relogio)
{
    m_relogio = std::move(relogio);
}

QDateTime TBackgroundJob::Agora() const
{
    return m_relogio ? m_relogio() : QDateTime::currentDateTimeUtc();
}

QString TBackgroundJob::ClassName() const
{
    return DemangledTypeName(typeid(*this));
}
