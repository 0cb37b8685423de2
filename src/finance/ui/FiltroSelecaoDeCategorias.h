#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TDmCategoriaFinanceiro;

// The record filter of a category picker over its own copy of the categories: one kind ("R" or
// "D"), one category hidden, and a search text matched inside the description ignoring accents,
// case and surrounding blanks. Every change re-applies the filter; unchanged values do nothing.
class TFiltroSelecaoDeCategorias : public QObject
{
    Q_OBJECT

public:
    // The module must be given and its dataset must have no record filter yet.
    TFiltroSelecaoDeCategorias(TDmCategoriaFinanceiro* Categoria, QObject* owner = nullptr);
    ~TFiltroSelecaoDeCategorias() override;

    void Filtrar(const QString& Texto);
    void LimparFiltro();

    QString Tipo() const { return FTipo; }
    void SetTipo(const QString& Value);
    QString CategoriaOcultaID() const { return FCategoriaOcultaID; }
    void SetCategoriaOcultaID(const QString& Value);
    // The search text as the filter compares it.
    QString Texto() const { return FTexto; }

    // The comparable form of a text: no accents or special characters, trimmed, lower case.
    static QString Normalizar(const QString& Texto);

private:
    void reaplicar();

    // The module may die first, as a sibling of this filter under one owner.
    QPointer<TDmCategoriaFinanceiro> FCategoria;
    QString FTexto;
    QString FTipo;
    QString FCategoriaOcultaID;
};
