#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QString>

#include <functional>

class QPlainTextEdit;

// "Editar Arquivo": the generated batch before it goes out. OK first offers to save the text to a
// file, then the edited text replaces the batch; Cancelar leaves it as it was.
class TFormNFEEditorArquivo : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormNFEEditorArquivo(QWidget* parent = nullptr);

    // Shows Lote (lines in CR LF); true with Lote replaced when confirmed.
    static bool Editar(QString& Lote);

    void SetTexto(const QString& Lote);
    // The memo's text with CR LF line breaks.
    QString Texto() const;
    QPlainTextEdit* MemoNF() const { return FMemoNF; }

    // The file to save the text to (empty: not saved). Unset: the system's save dialog.
    std::function<QString()> OnEscolherArquivo;

protected:
    void AoConfirmar() override;

private:
    QPlainTextEdit* FMemoNF = nullptr;
};
