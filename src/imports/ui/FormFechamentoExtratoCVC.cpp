/*
 * Gives the shared closing screen its name and title, passing false where the master variant
 * passes true.
 */
#include "imports/ui/FormFechamentoExtratoCVC.h"

using namespace Qt::StringLiterals;

TFormFechamentoExtratoCVC::TFormFechamentoExtratoCVC(QWidget* parent) : TFormBaseFechamentoExtratoCVC(parent, false)
{
    setObjectName(u"FormFechamentoExtratoCVC"_s);
    setWindowTitle(u"Fechamento Extrato CVC"_s);
}

TFormFechamentoExtratoCVC::~TFormFechamentoExtratoCVC() = default;
