#pragma once

#include "platform/RelatorioObjeto.h"

#include <QImage>
#include <memory>

// A picture: the bytes of a blob field (DataSet."CAMPO") or a fixed image of the layout.
class TRelatorioImagem : public TRelatorioObjeto
{
public:
    enum class Ajuste { Esticar, Proporcional, Centralizar };

    TRelatorioImagem() : TRelatorioObjeto(Tipo::Imagem) {}

    QString DataSet;
    QString Campo;
    std::shared_ptr<const QImage> Imagem;
    Ajuste ModoAjuste = Ajuste::Proporcional;
    TRelatorioBorda Borda;
};
