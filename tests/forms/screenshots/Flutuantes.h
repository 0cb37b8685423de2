#pragma once

class QComboBox;
class QMenu;
class QPoint;
class QWidget;

// Pictures grab one window; drop-down lists and pop-up menus are windows of their own. These
// open one on a shown screen, copy its picture into the screen where it appeared and close it,
// so that the list is part of the screen's PNG (the screen grows to hold it).
void FixarListaAberta(QWidget* tela, QComboBox* combo);
void FixarMenuAberto(QWidget* tela, QMenu* menu, const QPoint& ondeNaTela);
// Any window already open (a completer's list, a balloon window).
void FixarJanelaAberta(QWidget* tela, QWidget* janela);
