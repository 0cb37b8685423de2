#pragma once

#include "forms/GridTableView.h"

#include <QCheckBox>
#include <QSizePolicy>
#include <QToolBar>

#include <initializer_list>
#include <vector>

// What the sale editor's parts share over their grids and bars.

// Grid operations run with the views' painting held.
class TGradesEmAtualizacao
{
public:
    explicit TGradesEmAtualizacao(std::initializer_list<TGridTableView*> Views) : FViews(Views)
    {
        for (TGridTableView* v : FViews)
            v->BeginUpdate();
    }
    ~TGradesEmAtualizacao()
    {
        for (TGridTableView* v : FViews)
            v->EndUpdate();
    }
    TGradesEmAtualizacao(const TGradesEmAtualizacao&) = delete;
    TGradesEmAtualizacao& operator=(const TGradesEmAtualizacao&) = delete;

private:
    std::vector<TGridTableView*> FViews;
};

// "Mostrar Excluídos" at the right end of a bar.
inline QCheckBox* MostrarExcluidosNaBarra(QToolBar* Barra, const char* Nome)
{
    auto* espaco = new QWidget(Barra);
    espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Barra->addWidget(espaco);
    auto* check = new QCheckBox(QStringLiteral("Mostrar Excluídos"), Barra);
    check->setObjectName(QString::fromLatin1(Nome));
    Barra->addWidget(check);
    return check;
}
