/*
 * Builds the registration row once and returns plain pointers to the parts an editor fills in or
 * hides; the widgets belong to Pai through the parent chain.
 */
#include "forms/ui/LinhaCadastro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

TLinhaCadastro TLinhaCadastro::Criar(QWidget* Pai)
{
    TLinhaCadastro r;
    r.Linha = new QWidget(Pai);
    auto* l = new QHBoxLayout(r.Linha);
    l->setContentsMargins(0, 0, 0, 0);
    r.CadastradoPor = new QLabel(r.Linha);
    r.CadastradoPor->setObjectName(u"LabelCadastradoPor"_s);
    // A widget of its own, so hiding it takes "em:" and the date away together.
    r.ItemEm = new QWidget(r.Linha);
    auto* em = new QHBoxLayout(r.ItemEm);
    em->setContentsMargins(0, 0, 0, 0);
    em->addWidget(new QLabel(u"em:"_s, r.ItemEm));
    r.CadastradoEm = new QLabel(r.ItemEm);
    r.CadastradoEm->setObjectName(u"LabelCadastradoEm"_s);
    em->addWidget(r.CadastradoEm);
    l->addWidget(r.CadastradoPor);
    l->addWidget(r.ItemEm);
    l->addStretch(1);
    return r;
}
