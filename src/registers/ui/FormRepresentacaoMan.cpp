/*
 * Titles the dialog; the rest comes from the base, fed by the header's field names.
 */
#include "registers/ui/FormRepresentacaoMan.h"

using namespace Qt::StringLiterals;

TFormRepresentacaoMan::TFormRepresentacaoMan(QWidget* parent) : TFormCustomFornecimentoRepresentacao(parent)
{
    setWindowTitle(u"Representação"_s);
}
