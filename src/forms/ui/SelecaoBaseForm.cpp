/*
 * Turns the out-parameter ItemID and ItemNome that subclasses implement into by-value getters, and
 * calls PrepararItens after the base class has handled each show.
 */
#include "forms/ui/SelecaoBaseForm.h"

TFormSelecaoBase::TFormSelecaoBase(QWidget* parent) : TFormBaseDialog(parent) {}

TFormSelecaoBase::~TFormSelecaoBase() = default;

QString TFormSelecaoBase::ItemID()
{
    QString id;
    ItemID(id);
    return id;
}

QString TFormSelecaoBase::ItemNome()
{
    QString nome;
    ItemNome(nome);
    return nome;
}

void TFormSelecaoBase::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    PrepararItens();
}
