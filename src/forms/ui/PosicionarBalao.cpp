/*
 * Moves a balloon widget next to a control, working in the coordinates of the balloon's parent
 * window. TentarPosicionarBalao tests four places in a fixed order and moves only on success;
 * PosicionarBalao adds the fallback of PosicionarBalaoAbaixo, which accepts an overlap. Without a
 * parent or a control nothing moves.
 */
#include "forms/ui/PosicionarBalao.h"

#include <QAbstractButton>
#include <QList>
#include <QRect>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int DistanciaBalao = 2; // between the balloon and its control

QRect emJanela(const QWidget* w, const QWidget* janela)
{
    return QRect(w->mapTo(janela, QPoint(0, 0)), w->size());
}

} // namespace

bool TentarPosicionarBalao(QWidget* Balao, const QWidget* Controle)
{
    QWidget* janela = Balao->parentWidget();
    if (!janela || !Controle)
        return false;
    const QRect c = emJanela(Controle, janela);
    const QRect area = janela->rect();
    const int w = Balao->width(), h = Balao->height();
    // The inner max keeps the upper bound at 0 or more when the balloon is larger than the window;
    // std::clamp needs low <= high.
    auto entreX = [&](int x) { return std::clamp(x, 0, std::max(0, area.width() - w)); };
    auto entreY = [&](int y) { return std::clamp(y, 0, std::max(0, area.height() - h)); };
    // QRect::bottom() and right() are the last pixel inside, hence the + 1: a control with top 10
    // and height 20 has bottom 29, so the balloon starts at 32 and pixels 30 and 31 stay free.
    const QPoint lugares[] = {
        {entreX(c.left()), c.bottom() + 1 + DistanciaBalao}, // under the control
        {entreX(c.left()), c.top() - h - DistanciaBalao},    // above it
        {c.right() + 1 + DistanciaBalao, entreY(c.top())},   // to its right
        {c.left() - w - DistanciaBalao, entreY(c.top())},    // to its left
    };
    QList<QRect> botoes;
    for (const QAbstractButton* b : janela->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(janela) && b != Controle && !Controle->isAncestorOf(b) && !Balao->isAncestorOf(b))
            botoes << emJanela(b, janela);
    for (const QPoint& lugar : lugares) {
        const QRect r(lugar, Balao->size());
        // Each place is clamped along one axis only, so it can still leave the window on the
        // other.
        if (!area.contains(r) || r.intersects(c))
            continue;
        if (std::any_of(botoes.cbegin(), botoes.cend(), [&](const QRect& b) { return b.intersects(r); }))
            continue;
        Balao->move(lugar);
        return true;
    }
    return false;
}

void PosicionarBalao(QWidget* Balao, const QWidget* Controle)
{
    if (!TentarPosicionarBalao(Balao, Controle))
        PosicionarBalaoAbaixo(Balao, Controle);
}

void PosicionarBalaoAbaixo(QWidget* Balao, const QWidget* Controle)
{
    QWidget* janela = Balao->parentWidget();
    if (!janela || !Controle)
        return;
    const QRect c = emJanela(Controle, janela);
    Balao->move(std::clamp(c.left(), 0, std::max(0, janela->width() - Balao->width())),
                std::min(c.bottom() + 1 + DistanciaBalao, std::max(0, janela->height() - Balao->height())));
}
