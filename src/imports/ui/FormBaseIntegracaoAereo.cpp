/*
 * Gives the inherited screen its window title and a starting caption.
 */
#include "imports/ui/FormBaseIntegracaoAereo.h"

using namespace Qt::StringLiterals;

TFormBaseIntegracaoAereo::TFormBaseIntegracaoAereo(QWidget* parent) : TFormBaseIntegracaoPeriodoVendaCon(parent)
{
    setObjectName(u"FormBaseIntegracaoAereo"_s);
    setWindowTitle(u"Aéreo"_s);
    TFormBaseIntegracaoPeriodoVendaCon::SetLabelDocumento(LabelLocalizador);
}

TFormBaseIntegracaoAereo::~TFormBaseIntegracaoAereo() = default;

void TFormBaseIntegracaoAereo::SetLabelDocumento(const QString& Value)
{
    // The text is stored untrimmed; a value of spaces alone leaves the caption set by the
    // constructor.
    if (!Value.trimmed().isEmpty())
        TFormBaseIntegracaoPeriodoVendaCon::SetLabelDocumento(Value);
}
