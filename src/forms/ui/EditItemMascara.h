#pragma once

#include "forms/EditItem.h"

class QLineEdit;

// A text editor with an edit mask. Masks are written as the forms keep them: "mask;keep
// literals;blank" ("!\(99\) 99999-9999;0; ": "0" a digit that must be typed, "9" one that may,
// "A"/"a" an ASCII letter or digit that must/may, ">" upper case from there on, "\" a literal); with "keep literals" 0 the value has only the typed characters. A regular
// expression kind checks the whole text instead ("\d+"); no mask edits freely.
class TEditItemMascara : public TEditItem
{
    Q_OBJECT

public:
    enum TTipoMascara { tmPadrao, tmExpressaoRegular, tmNenhuma };

    TEditItemMascara(const QString& mascara, TTipoMascara tipo = tmPadrao, QObject* parent = nullptr);

    QString Mascara() const { return m_mascara; }
    TTipoMascara Tipo() const { return m_tipo; }
    // The mask in Qt's notation ("(00) 00000-0000; ") and whether literals are kept. Case
    // switches ('>', '<') are not in it: Aplicar puts them in the editor's validator.
    QString MascaraQt() const;
    // A line edit types through the mask: Qt's mask, and a validator where letters must be ASCII
    // ("a" of a CNPJ) or change case (">").
    void Aplicar(QLineEdit* edit) const;
    bool GuardaLiterais() const;
    // The value of a text shown in the editor: without literals when they are not kept.
    QString ValorDoTexto(const QString& texto) const;
    // The text the editor shows for a stored value.
    QString TextoDoValor(const QString& valor) const;

    QString DisplayText(const QVariant& value) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;

private:
    // Per position of the Qt mask: true for a character the user types.
    std::vector<bool> posicoesEditaveis() const;
    QString m_mascara;
    TTipoMascara m_tipo;
};
