#pragma once

#include "forms/ui/DigitacaoMascara.h"

#include <QDateEdit>

// A date edit that may be empty. Empty shows blank text and reads as a null QDate; Ctrl+Delete,
// or Delete/Backspace over the whole text, empties it. Digits are typed left to right over the
// mask (over today's date when empty), the whole text is selected when the edit takes the focus,
// Tab leaves it and the calendar of an empty edit opens on today. A minimum date can be set
// apart from the empty value. A typed date counts once it is complete: on Return, on leaving the
// edit or on confirmar(), never digit by digit.
class TDateEditNulo : public QDateEdit
{
    Q_OBJECT

public:
    explicit TDateEditNulo(QWidget* parent = nullptr);

    bool vazio() const;
    QDate data() const;        // null when empty
    void setData(const QDate& data);  // null empties; dates before the minimum become it
    void limpar() { setData(QDate()); }

    QDate dataMinima() const { return m_minima; }
    void setDataMinima(const QDate& data);  // null: no minimum

    // Takes what is typed as the value now (before a save read by a shortcut, say).
    void confirmar();

signals:
    void dataAlterada();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void digitar(QChar digito);
    static QDate sentinela();
    void avisar();
    QDate m_minima;
    QDate m_ultima;
    bool m_preenchendo = false;
    // The digits typed since the edit took the focus (or since the last full date), and the
    // text they are typed over.
    TDigitacaoMascara m_digitos;
};
