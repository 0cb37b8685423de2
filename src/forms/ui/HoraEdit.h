#pragma once

#include "forms/ui/DigitacaoMascara.h"

#include <QTimeEdit>

// A time of day typed as a clerk types it: the digits go left to right over "HH:mm" whatever
// section was clicked, the whole time is selected when the edit takes the focus, and Tab leaves
// the edit instead of going through its hours and minutes.
class THoraEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit THoraEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void digitar(QChar digito);

    TDigitacaoMascara m_digitos;
};
