#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

// A look of a form's layout area: background, caption colour and font, group caption colours
// and whether the outer margins are kept. Aplicar gives it to a container and its captions.
class TLayoutLookAndFeel
{
public:
    QString Nome;
    std::optional<QColor> Fundo;          // background of the area
    std::optional<QColor> CorTexto;       // captions
    std::optional<QColor> FundoGrupo;     // group captions' background
    std::optional<QColor> CorTextoGrupo;  // group captions' text
    std::optional<int> TamanhoFonte;      // points
    bool Negrito = false;
    bool SemMargemRaiz = false;

    // The container's palette and margins, and the captions (labels, group titles) inside it.
    void Aplicar(QWidget* container) const;
    QFont FonteCaptions(const QFont& base) const;
};
