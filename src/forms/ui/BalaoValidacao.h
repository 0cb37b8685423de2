#pragma once

#include <QFrame>
#include <QPointer>
#include <QSize>

class QLabel;

// The balloon of a failed check, in the control's window: an icon and the caption "Aviso"
// (warning) or "Atenção" (error) over the message. It stands under the control when it fits
// there, else above, to the right or to the left of it, never over a button of the window; a
// dialog too small for that grows until it fits, and shrinks back when the balloon goes.
class TBalaoValidacao : public QFrame
{
    Q_OBJECT

public:
    static constexpr const char* LegendaAlerta = "Aviso";
    static constexpr const char* LegendaErro = "Atenção";

    TBalaoValidacao(QWidget* controle, const QString& html, bool alerta);

    QWidget* controle() const { return m_controle; }
    bool alerta() const { return m_alerta; }
    QString legenda() const;
    // The message as shown (rich text).
    QString text() const;
    QLabel* Icone() const { return m_icone; }

    void fechar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void posicionar();
    bool tentarPosicionar();
    void crescerJanela();

    QPointer<QWidget> m_controle;
    bool m_alerta;
    QLabel* m_icone = nullptr;
    QLabel* m_legenda = nullptr;
    QLabel* m_texto = nullptr;
    QSize m_tamanhoAntes;  // the window's size before it grew for the balloon
    QSize m_tamanhoCrescido;
};
