#pragma once

#include <QLineEdit>
#include <QString>
#include <QTimer>

#include <functional>

// Digits typed left to right over the digit places of a shown text ("dd/MM/yyyy", "HH:mm"): the
// first digit takes the text shown as the base, each further one fills the next place, and once
// every place is filled the next digit starts over.
class TDigitacaoMascara
{
public:
    void Reiniciar() { m_digitos.clear(); }
    // The base with the digits typed so far; Cursor is left after the last one filled.
    QString Digitar(QChar Digito, const std::function<QString()>& Base, qsizetype& Cursor)
    {
        if (m_digitos.isEmpty())
            m_base = Base();
        qsizetype casas = 0;
        for (const QChar c : m_base)
            casas += c.isDigit() ? 1 : 0;
        Cursor = 0;
        if (casas == 0)
            return m_base;
        if (m_digitos.size() >= casas)
            m_digitos.clear();
        m_digitos += Digito;
        QString texto = m_base;
        qsizetype n = 0;
        for (qsizetype i = 0; i < texto.size() && n < m_digitos.size(); ++i)
            if (texto[i].isDigit()) {
                texto[i] = m_digitos[n++];
                Cursor = i + 1;
            }
        if (m_digitos.size() >= casas)
            m_digitos.clear();
        return texto;
    }

    // The typed text in the edit's line, the cursor after the last digit.
    static void Exibir(QLineEdit& Linha, const QString& Texto, qsizetype Cursor)
    {
        if (Linha.text() != Texto)
            Linha.setText(Texto);
        Linha.setCursorPosition(int(Cursor));
    }
    // The whole text selected once the click that gave the focus has placed the cursor.
    static void SelecionarAoFocar(QWidget& Edit, QLineEdit& Linha)
    {
        QTimer::singleShot(0, &Edit, [&Edit, &Linha] {
            if (Edit.hasFocus())
                Linha.selectAll();
        });
    }

private:
    QString m_digitos; // typed since the text was last selected or completed
    QString m_base;    // the text the digits are typed over
};
