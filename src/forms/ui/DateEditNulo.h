#pragma once

#include <QDateEdit>

// A date edit that may be empty. Empty shows blank text and reads as a null QDate; Ctrl+Delete,
// or Delete/Backspace over the whole text, empties it; typing into an empty edit starts from
// today. A minimum date can be set apart from the empty value. A typed date counts once it is
// complete: on Return, on leaving the edit or on confirmar(), never digit by digit.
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

private:
    static QDate sentinela();
    void avisar();
    QDate m_minima;
    QDate m_ultima;
    bool m_preenchendo = false;
};
