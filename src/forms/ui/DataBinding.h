#pragma once

#include "forms/DataSource.h"
#include "forms/ui/VinculoCampo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class TDataSource;
class TField;

// An editor bound to a field of a data source's dataset: it shows the current record's value
// whenever the source changes, and writes every value the user gives back at once. It lives as
// the editor's child named "DataBinding", so a form finds the field of any of its editors.
//
// Editors: line edits (with or without an input mask), TCurrencyEdit, check boxes, combo boxes
// (their text; TLookupComboBox its key), TDateEditNulo, date-time and time edits, plain-text
// memos. While the dataset cannot be modified (or the field is read-only) the editor is
// read-only too.
class TDataBinding : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* NomeObjeto = "DataBinding";

    TDataBinding(QWidget* editor, TDataSource* dataSource, const QString& dataField);
    ~TDataBinding() override;

    // The binding of an editor, or null.
    static TDataBinding* De(const QObject* editor);

    QWidget* Editor() const { return m_editor; }
    TDataSource* DataSource() const { return m_dataSource; }
    const QString& DataField() const { return m_dataField; }
    // The field while the source's dataset is open and has it, else null.
    TField* Field() const;

    // A check box writes these.
    QVariant ValorMarcado = QStringLiteral("1");
    QVariant ValorDesmarcado = QStringLiteral("0");
    // A line edit with a mask: the value of a shown text, and the text of a stored value.
    std::function<QString(const QString&)> ValorDoTexto;
    std::function<QString(const QString&)> TextoDoValor;

    // A line edit types through an edit mask ("!99.999.999/9999-99;0;_", a field's EditMask) and
    // stores what the mask says; nothing for other editors or an empty mask.
    void UsarMascara(const QString& Mascara);
    // The field's value into the editor.
    void Ler();
    // What the editor holds and has not written yet (a date or number still being typed) goes
    // to the field. False when the field refused it (the refusal is shown beside the editor).
    bool PostEditValue();
    // The editor shows no value: empty text, no date, no key. A check box is never empty.
    bool Vazio() const;
    // A text editor of one line takes its text without line breaks (written to the field).
    void RemoverQuebrasLinha();

private:
    enum class TTipo { Texto, Moeda, Marcacao, Lookup, Combo, Data, DataHora, Hora, Memo, Outro };
    void ligar();
    void gravar(const QVariant& valor);
    void gravarTexto(const QString& texto);
    void aplicarSomenteLeitura(bool somenteLeitura);
    QString textoEditor() const;

    QPointer<QWidget> m_editor;
    QPointer<TDataSource> m_dataSource;
    QString m_dataField;
    TTipo m_tipo = TTipo::Outro;
    TVinculoCampo m_vinculo;
    bool m_lendo = false;
    bool m_gravando = false;
    bool m_desabilitadoPorLeitura = false;
};
