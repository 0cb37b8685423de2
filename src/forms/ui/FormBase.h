#pragma once

#include "forms/ui/FormBaseCore.h"

#include <QWidget>

// Base of every window that is not a small dialog (lists, editors, the main window).
class TFormBase : public QWidget, public TFormBaseCore
{
    Q_OBJECT

public:
    explicit TFormBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TFormBase() override;
};
