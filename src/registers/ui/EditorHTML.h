#pragma once

#include <QTextEdit>

// The HTML body editor of the compose form: one document edited in place (the design mode of a
// browser). Local image files dropped or pasted on it become images of the document, referred to
// by their "file:///" address.
class TEditorHTML : public QTextEdit
{
    Q_OBJECT

public:
    explicit TEditorHTML(QWidget* parent = nullptr);

    // The whole document as HTML (the root element's outer HTML).
    QString HTMLRaiz() const { return toHtml(); }
    // "<body>" + inner + "</body>": what a recipient's own text becomes.
    static QString HTMLCorpo(const QString& Interno);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
