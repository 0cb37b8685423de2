#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QToolButton;

// One desktop alert: the program's icon, a bold title and the message, with a close button; it
// stays on top in a corner of the screen and goes by itself after its time.
class TJanelaAlerta : public QFrame
{
    Q_OBJECT

public:
    TJanelaAlerta(const QString& Titulo, const QString& Mensagem, int Largura, int TempoExibicaoMs);
    ~TJanelaAlerta() override;

    // A click on the alert (not on its close button); the alert closes afterwards.
    std::function<void()> OnClick;
    // The close button.
    std::function<void()> OnClose;

    QString Titulo() const;
    QString Mensagem() const;
    QToolButton* BotaoFechar() const { return FBotaoFechar; }
    void Clicar();
    void FecharPeloBotao();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* FTitulo = nullptr;
    QLabel* FMensagem = nullptr;
    QToolButton* FBotaoFechar = nullptr;
};
