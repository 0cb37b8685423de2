/*
 * Turns a floating window into part of the screen: it is opened, grabbed into a pixmap and pasted
 * as a label, a child of the screen. The grab must come before the window is hidden.
 */
#include "Flutuantes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

void FixarJanelaAberta(QWidget* tela, QWidget* janela)
{
    QApplication::processEvents();
    const QPixmap imagem = janela->grab();
    // A list opened around its current item may start above the screen: kept inside it.
    QPoint onde = tela->mapFromGlobal(janela->mapToGlobal(QPoint(0, 0)));
    onde = QPoint(std::max(0, onde.x()), std::max(0, onde.y()));
    auto* copia = new QLabel(tela);
    copia->setPixmap(imagem);
    // The pixmap counts device pixels: at ratio 2, 400x200 pixels make a 200x100 label.
    copia->resize(imagem.size() / imagem.devicePixelRatio());
    copia->move(onde);
    copia->show();
    copia->raise();
    const QRect fim = copia->geometry();
    // Only grows, with a margin: a copy ending at x 299 asks for a width of 307.
    tela->resize(std::max(tela->width(), fim.right() + 8), std::max(tela->height(), fim.bottom() + 8));
}

void FixarListaAberta(QWidget* tela, QComboBox* combo)
{
    combo->showPopup();
    QWidget* lista = combo->view()->window();
    FixarJanelaAberta(tela, lista);
    combo->hidePopup();
}

void FixarMenuAberto(QWidget* tela, QMenu* menu, const QPoint& ondeNaTela)
{
    menu->popup(tela->mapToGlobal(ondeNaTela));
    FixarJanelaAberta(tela, menu);
    menu->hide();
}
