#pragma once

#include "data/BackgroundJob.h"

#include <memory>

class TFilaReenvioAPI;

// Retries the web-API requests of the mirror that are waiting in their queue (the first pass also
// sends what an earlier run left). Due only while requests wait; a pass already running elsewhere
// is not waited for.
class TJobFilaReenvioAPI : public TBackgroundJob
{
public:
    explicit TJobFilaReenvioAPI(std::weak_ptr<TFilaReenvioAPI> Fila);

    bool DeveExecutar() override;
    void Executar() override;
    QString ClassName() const override;

private:
    std::weak_ptr<TFilaReenvioAPI> FFila;
};
