#include "forms/ui/PosicionarBalao.h"

#include <QWidget>
#include <algorithm>

void PosicionarBalao(QWidget* Balao, const QWidget* Controle)
{
    QWidget* janela = Balao->parentWidget();
    QPoint ponto = Controle->mapTo(janela, QPoint(0, Controle->height() + 2));
    if (ponto.y() + Balao->height() > janela->height())
        ponto.setY(std::max(0, Controle->mapTo(janela, QPoint(0, 0)).y() - Balao->height() - 2));
    ponto.setX(std::clamp(ponto.x(), 0, std::max(0, janela->width() - Balao->width())));
    Balao->move(ponto);
}
