#pragma once

#include "billing/BaseImpressaoCheque.h"

#include <QString>
#include <memory>

class TBematechDP20;

// The cheque printed by the standard of the setting PadraoImpressaoCheque: "icMatricial" the
// dot-matrix form through the report layer's text, "icBematechDP20" the cheque printer on the
// queue of the setting PortaImpressoraCheque.
class TImpressaoCheque : public TBaseImpressaoCheque
{
    Q_OBJECT

public:
    static constexpr const char* PadraoMatricial = "icMatricial";
    static constexpr const char* PadraoBematechDP20 = "icBematechDP20";

    Q_INVOKABLE explicit TImpressaoCheque(QObject* owner = nullptr);
    ~TImpressaoCheque() override;

    TBematechDP20& Bematech();

protected:
    void ImprimirCheque() override;
    bool EditarCheque() override;
    void ValidarImpressao() override;
    void ValidarCheque() override;

private:
    static QString padrao();

    std::unique_ptr<TBematechDP20> FBematech;
};
