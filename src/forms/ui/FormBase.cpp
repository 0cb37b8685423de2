/*
 * Hands the widget itself to the core as its window.
 */
#include "forms/ui/FormBase.h"

TFormBase::TFormBase(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), TFormBaseCore(*static_cast<QWidget*>(this))
{
}

TFormBase::~TFormBase() = default;
