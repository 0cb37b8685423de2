/*
 * Puts an optional set of colours, font and margin settings on a container and the captions below
 * it. A setting left unset changes nothing, so applying a second look keeps whatever it does not
 * mention from the first.
 */
#include "forms/ui/LayoutLookAndFeel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QWidget>

QFont TLayoutLookAndFeel::FonteCaptions(const QFont& base) const
{
    QFont f = base;
    if (TamanhoFonte)
        f.setPointSize(*TamanhoFonte);
    // Only adds bold; false leaves the weight of the base font.
    if (Negrito)
        f.setBold(true);
    return f;
}

void TLayoutLookAndFeel::Aplicar(QWidget* container) const
{
    if (!container)
        return;
    if (Fundo) {
        QPalette p = container->palette();
        p.setColor(QPalette::Window, *Fundo);
        container->setPalette(p);
        // Child widgets do not paint their Window colour unless asked to.
        container->setAutoFillBackground(true);
    }
    if (SemMargemRaiz && container->layout())
        container->layout()->setContentsMargins(0, 0, 0, 0);
    // The search is recursive, so labels nested in groups or inside other widgets are changed too.
    for (QLabel* l : container->findChildren<QLabel*>()) {
        l->setFont(FonteCaptions(l->font()));
        if (CorTexto) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, *CorTexto);
            l->setPalette(p);
        }
    }
    for (QGroupBox* g : container->findChildren<QGroupBox*>()) {
        QPalette p = g->palette();
        if (CorTextoGrupo)
            p.setColor(QPalette::WindowText, *CorTextoGrupo);
        if (FundoGrupo) {
            p.setColor(QPalette::Window, *FundoGrupo);
            g->setAutoFillBackground(true);
        }
        g->setPalette(p);
        if (TamanhoFonte || Negrito)
            g->setFont(FonteCaptions(g->font()));
    }
}
