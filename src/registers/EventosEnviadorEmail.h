#pragma once

#include <QString>
#include <functional>

// Handlers of a send run; each runs on the main thread while the worker waits.
using TOnSendEvent = std::function<void(bool& Cancel, int Enviados, int Falhas)>;
using TOnError = std::function<void(const QString& Mensagem)>;
using TOnSendSuccess = std::function<void(const QString& EmailAdress)>;
