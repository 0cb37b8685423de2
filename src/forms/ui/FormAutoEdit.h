#pragma once

#include "forms/ui/FormBaseEditDx.h"

// The editor of a register without an editor of its own: a row per visible field of the dataset
// and a grid per detail, all generated when the dataset is bound; the window fits them at show.
class TFormAutoEdit : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormAutoEdit(QWidget* parent = nullptr, const QString& ACaption = QString());

    void SetDataSet(TQueryDataSet* ADataSet) override;
    // An empty caption becomes "Editar".
    bool EditarRegistro(bool ApplyUpdates) override;
    using TFormBaseEditDx::EditarRegistro;
    // An empty caption becomes "Novo".
    bool NovoRegistro(bool ApplyUpdates, bool RegistrarInclusao) override;
    using TFormBaseEditDx::NovoRegistro;

    // Letters of the widest editor (display widths above it are cut to it).
    static constexpr int LarguraMaximaLetras = 60;
    static constexpr int MinimoLargura = 450;
    // The width of an editor of field, in pixels at the window's font: 50 for a check box or a
    // field of display width 0, w × width of "m" + 10 up to 60 letters.
    int LarguraEditor(const TField* Field, bool CheckBox) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void dimensionar();
};
