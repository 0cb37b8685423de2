#pragma once

#include "forms/ui/Frame.h"

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QTextEdit;

// Formatting actions for a bound rich-text editor: bold, italic, underline, upper and lower case,
// font and paragraph alignment, the standard edit actions and a pop-up menu of them. Web
// addresses in the text open in the browser on a click.
class TFrameBaseRichEdit : public TFrame
{
    Q_OBJECT

public:
    explicit TFrameBaseRichEdit(QWidget* parent = nullptr);
    ~TFrameBaseRichEdit() override;

    void SetMemo(QTextEdit* Memo);
    QTextEdit* Memo() const { return FMemo; }
    QMenu* PopupMenu() const { return FPopup; }
    // By caption without "&" ("Negrito", "Colar"); null when none.
    QAction* Acao(const QString& Caption) const;

    void AlternarNegrito();
    void AlternarItalico();
    void AlternarSublinhado();
    void Maiusculas();
    void Minusculas();
    // Asks for a font and applies it to the selection.
    void Fonte();
    void Alinhar(Qt::Alignment Alinhamento);

    // The web address under a position of the text ("http://", "https://" or "www."); empty when none.
    static QString LinkEm(const QString& Texto, int Posicao);
    // Opens the link; a stand-in replaces it in tests.
    static inline std::function<void(const QString&)> AbrirLink;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* acao(const QString& caption, const QKeySequence& atalho, std::function<void()> executar);
    void substituirSelecao(bool maiusculas);

    QTextEdit* FMemo = nullptr;
    QMenu* FPopup = nullptr;
    QList<QAction*> FAcoes;
};

// The rich-text frame with its own editor.
class TRichEditFrame : public TFrameBaseRichEdit
{
    Q_OBJECT

public:
    explicit TRichEditFrame(QWidget* parent = nullptr);

    QTextEdit* MemoTexto() const { return FMemoTexto; }

private:
    QTextEdit* FMemoTexto;
};
