/*
 * Keeps one editor widget and one dataset field in step, in both directions. The constructor works
 * out the editor's kind once; that kind then picks the signal ligar listens to, the way Ler shows
 * a value and the way textoEditor reads one. User changes go through gravar or gravarTexto to the
 * field link, and changes in the data source come back through Ler. Two flags keep the directions
 * from feeding each other: m_lendo stops writes while a value is being shown, m_gravando stops
 * showing while one is being written. Money and lookup editors write through a binding of their
 * own.
 */
#include "forms/ui/DataBinding.h"

#include "forms/ui/EditItemMascara.h"

#include "data/StringUtils.h"
#include "forms/DataSource.h"
#include "forms/DecimalFixo.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {
bool nuloVinculo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}
} // namespace

// The binding is a child of the editor, so Qt deletes it together with the widget.
TDataBinding::TDataBinding(QWidget* editor, TDataSource* dataSource, const QString& dataField)
    : QObject(editor), m_editor(editor), m_dataSource(dataSource), m_dataField(dataField)
{
    Q_ASSERT(editor && dataSource);
    setObjectName(QString::fromLatin1(NomeObjeto));
    // Derived classes are tested before their bases because the first match wins: a TCurrencyEdit
    // is also a QLineEdit, a TLookupComboBox a QComboBox, and TDateEditNulo and QTimeEdit are both
    // QDateTimeEdits. Tested after QLineEdit, a currency edit would be handled as plain text. An
    // editor that matches nothing stays Outro: it shows and writes no value.
    if (qobject_cast<TCurrencyEdit*>(editor))
        m_tipo = TTipo::Moeda;
    else if (qobject_cast<TLookupComboBox*>(editor))
        m_tipo = TTipo::Lookup;
    else if (qobject_cast<QLineEdit*>(editor))
        m_tipo = TTipo::Texto;
    else if (qobject_cast<QCheckBox*>(editor))
        m_tipo = TTipo::Marcacao;
    else if (qobject_cast<QComboBox*>(editor))
        m_tipo = TTipo::Combo;
    else if (qobject_cast<TDateEditNulo*>(editor))
        m_tipo = TTipo::Data;
    else if (qobject_cast<QTimeEdit*>(editor))
        m_tipo = TTipo::Hora;
    else if (qobject_cast<QDateTimeEdit*>(editor))
        m_tipo = TTipo::DataHora;
    else if (qobject_cast<QPlainTextEdit*>(editor))
        m_tipo = TTipo::Memo;
    ligar();
    connect(dataSource, &TDataSource::DataChanged, this, &TDataBinding::Ler);
    // A new dataset brings its own field objects, so the link is made again before Ler reads
    // through it. Editors with their own binding are moved along too, or they would go on writing
    // to the previous dataset.
    connect(dataSource, &TDataSource::DataSetTrocado, this, [this] {
        m_vinculo.Vincular(m_dataSource ? m_dataSource->DataSet() : nullptr, m_dataField);
        if (auto* moeda = qobject_cast<TCurrencyEdit*>(m_editor.data()))
            moeda->setDataBinding(m_vinculo.Vinculado() ? m_dataSource->DataSet() : nullptr, m_dataField);
        else if (auto* lookup = qobject_cast<TLookupComboBox*>(m_editor.data()))
            lookup->setDataBinding(m_vinculo.Vinculado() ? m_dataSource->DataSet() : nullptr, m_dataField);
        Ler();
    });
    m_vinculo.Vincular(dataSource->DataSet(), dataField);
    if (auto* moeda = qobject_cast<TCurrencyEdit*>(editor))
        moeda->setDataBinding(dataSource->DataSet(), dataField);
    else if (auto* lookup = qobject_cast<TLookupComboBox*>(editor))
        lookup->setDataBinding(dataSource->DataSet(), dataField);
    Ler();
}

TDataBinding::~TDataBinding() = default;

void TDataBinding::UsarMascara(const QString& Mascara)
{
    auto* edit = qobject_cast<QLineEdit*>(m_editor.data());
    if (!edit || Mascara.isEmpty())
        return;
    auto* mascara = new TEditItemMascara(Mascara, TEditItemMascara::tmPadrao, edit);
    mascara->Aplicar(edit);
    // From here on textoEditor returns the mask's value instead of the shown text, and Ler passes
    // the field's text through the mask. The closing Ler shows the current value again in its
    // masked form.
    ValorDoTexto = [mascara](const QString& t) { return mascara->ValorDoTexto(t); };
    TextoDoValor = [mascara](const QString& v) { return mascara->TextoDoValor(v); };
    Ler();
}

// Looks at direct children only, so a binding that belongs to a widget nested inside this editor
// is not mistaken for its own.
TDataBinding* TDataBinding::De(const QObject* editor)
{
    return editor ? editor->findChild<TDataBinding*>(QString::fromLatin1(NomeObjeto), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

TField* TDataBinding::Field() const
{
    return m_vinculo.Campo();
}

// Connects the one signal that reports a change for this kind of editor. Several of them (toggled,
// currentTextChanged, dateTimeChanged, textChanged) also fire when code sets the value, so Ler
// sets them off too; the m_lendo test in gravar and gravarTexto is what keeps those from being
// written back.
void TDataBinding::ligar()
{
    QWidget* e = m_editor;
    switch (m_tipo) {
    case TTipo::Texto:
        connect(static_cast<QLineEdit*>(e), &QLineEdit::textEdited, this, [this] { gravarTexto(textoEditor()); });
        break;
    case TTipo::Marcacao:
        connect(static_cast<QCheckBox*>(e), &QCheckBox::toggled, this, [this](bool marcado) {
            gravar(marcado ? ValorMarcado : ValorDesmarcado);
        });
        break;
    case TTipo::Combo: {
        auto* combo = static_cast<QComboBox*>(e);
        connect(combo, &QComboBox::currentTextChanged, this, [this](const QString& t) { gravarTexto(t); });
        break;
    }
    case TTipo::Data:
        connect(static_cast<TDateEditNulo*>(e), &TDateEditNulo::dataAlterada, this, [this] {
            const QDate d = static_cast<TDateEditNulo*>(m_editor.data())->data();
            const TField* campo = Field();
            const bool comHora = campo && (campo->DataType() == TFieldType::ftDateTime ||
                                           campo->DataType() == TFieldType::ftTimeStamp);
            // A field that stores a time gets the start of the chosen day as a date-time; other
            // fields get the bare date. An emptied edit writes null in both cases.
            gravar(d.isNull() ? QVariant() : comHora ? QVariant(d.startOfDay()) : QVariant(d));
        });
        break;
    case TTipo::DataHora:
        connect(static_cast<QDateTimeEdit*>(e), &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& dt) {
            auto* edit = static_cast<QDateTimeEdit*>(m_editor.data());
            // The lowest value stands for no value (as in TDateEditNulo).
            gravar(dt <= edit->minimumDateTime() ? QVariant() : QVariant(dt));
        });
        break;
    case TTipo::Hora:
        // A time edit has no empty state, so null is never written from here: 00:00 goes to the
        // field as a real time.
        connect(static_cast<QTimeEdit*>(e), &QTimeEdit::timeChanged, this, [this](QTime t) { gravar(t); });
        break;
    case TTipo::Memo:
        connect(static_cast<QPlainTextEdit*>(e), &QPlainTextEdit::textChanged, this, [this] {
            gravarTexto(static_cast<QPlainTextEdit*>(m_editor.data())->toPlainText());
        });
        break;
    // Currency and lookup editors got the dataset through setDataBinding; a connection here would
    // write each value twice.
    case TTipo::Moeda:
    case TTipo::Lookup:
    case TTipo::Outro:
        break;
    }
}

// The flag is up during the write so that a DataChanged raised by it finds Ler closed, and what
// the user is typing is not replaced halfway. The link receives the editor as well as the value.
void TDataBinding::gravar(const QVariant& valor)
{
    if (m_lendo || !m_editor)
        return;
    m_gravando = true;
    m_vinculo.Gravar(valor, m_editor);
    m_gravando = false;
}

void TDataBinding::gravarTexto(const QString& texto)
{
    if (m_lendo || !m_editor)
        return;
    m_gravando = true;
    m_vinculo.GravarTexto(texto, m_editor);
    m_gravando = false;
}

void TDataBinding::aplicarSomenteLeitura(bool somenteLeitura)
{
    QWidget* e = m_editor;
    // QLineEdit also covers the currency edit, and QAbstractSpinBox covers the date, date-time and
    // time edits.
    if (auto* linha = qobject_cast<QLineEdit*>(e)) {
        linha->setReadOnly(somenteLeitura);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(e)) {
        spin->setReadOnly(somenteLeitura);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(e)) {
        memo->setReadOnly(somenteLeitura);
    } else if (somenteLeitura != m_desabilitadoPorLeitura && (somenteLeitura ? e->isEnabled() : true)) {
        // Check boxes and combos have no read-only state: they are disabled while it lasts, and
        // enabled again only when it was the binding that disabled them.
        e->setEnabled(!somenteLeitura);
        m_desabilitadoPorLeitura = somenteLeitura;
    }
}

// Shows the field's value, or the empty state of the editor when there is none. Most cases compare
// first and set only on a difference, because setting a text again would move the cursor and drop
// the undo history.
void TDataBinding::Ler()
{
    if (!m_editor || m_gravando)
        return;
    const TField* campo = Field();
    const TDataSet* ds = m_dataSource ? m_dataSource->DataSet() : nullptr;
    // An empty dataset in browse state has no record to read. While a first record is being
    // inserted the state is no longer dsBrowse, so the field is read normally.
    const bool vazio = !campo || (ds->IsEmpty() && ds->State() == TDataSetState::dsBrowse);
    const QVariant valor = vazio ? QVariant() : campo->Value();
    m_lendo = true;
    QWidget* e = m_editor;
    switch (m_tipo) {
    case TTipo::Texto: {
        auto* linha = static_cast<QLineEdit*>(e);
        QString texto = vazio || nuloVinculo(valor) ? QString() : campo->Text();
        if (TextoDoValor)
            texto = TextoDoValor(texto);
        if (linha->text() != texto)
            linha->setText(texto);
        break;
    }
    case TTipo::Moeda: {
        auto* moeda = static_cast<TCurrencyEdit*>(e);
        const auto decimal = TDecimalFixo::DeCampo(valor, moeda->formato().casas);
        // Null and zero are different values here: a null field against an edit holding 0 is a
        // change. The values are compared only when both exist.
        if (decimal.has_value() != moeda->valorDecimal().has_value() || (decimal && !(*decimal == *moeda->valorDecimal())))
            moeda->setValorDecimal(decimal);
        break;
    }
    case TTipo::Lookup: {
        auto* lookup = static_cast<TLookupComboBox*>(e);
        if (nuloVinculo(valor) != nuloVinculo(lookup->Value()) || (!nuloVinculo(valor) && valor != lookup->Value()))
            lookup->setValue(valor);
        break;
    }
    case TTipo::Marcacao:
        // Compared as text, so an integer field holding 1 matches the default "1". Null and
        // everything other than ValorMarcado show as unchecked.
        static_cast<QCheckBox*>(e)->setChecked(!nuloVinculo(valor) && valor.toString() == ValorMarcado.toString());
        break;
    case TTipo::Combo: {
        auto* combo = static_cast<QComboBox*>(e);
        const QString texto = nuloVinculo(valor) ? QString() : campo->Text();
        if (combo->currentText() != texto) {
            // A fixed list can only show its own items: for a text it lacks, findText gives -1 and
            // the combo goes blank. An editable combo shows the text anyway.
            const int i = combo->findText(texto);
            if (combo->isEditable())
                combo->setEditText(texto);
            else
                combo->setCurrentIndex(i);
        }
        break;
    }
    case TTipo::Data: {
        auto* data = static_cast<TDateEditNulo*>(e);
        const QDate d = nuloVinculo(valor) ? QDate() : campo->AsDate();
        if (data->data() != d)
            data->setData(d);
        break;
    }
    case TTipo::DataHora: {
        auto* edit = static_cast<QDateTimeEdit*>(e);
        // Null is shown as the lowest date-time, the same value that ligar turns back into null
        // when writing.
        const QDateTime dt = nuloVinculo(valor) ? edit->minimumDateTime() : campo->AsDateTime();
        if (edit->dateTime() != dt)
            edit->setDateTime(dt);
        break;
    }
    case TTipo::Hora: {
        auto* edit = static_cast<QTimeEdit*>(e);
        const QTime t = nuloVinculo(valor) ? QTime(0, 0) : campo->AsTime();
        if (edit->time() != t)
            edit->setTime(t);
        break;
    }
    case TTipo::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(e);
        const QString texto = nuloVinculo(valor) ? QString() : campo->AsString();
        if (memo->toPlainText() != texto)
            memo->setPlainText(texto);
        break;
    }
    case TTipo::Outro:
        break;
    }
    m_lendo = false;
    aplicarSomenteLeitura(campo && (!ds->CanModify() || campo->ReadOnly()));
}

QString TDataBinding::textoEditor() const
{
    QWidget* e = m_editor;
    switch (m_tipo) {
    case TTipo::Texto: {
        const QString texto = static_cast<QLineEdit*>(e)->text();
        return ValorDoTexto ? ValorDoTexto(texto) : texto;
    }
    case TTipo::Moeda:
        return static_cast<QLineEdit*>(e)->text();
    case TTipo::Combo:
        return static_cast<QComboBox*>(e)->currentText();
    case TTipo::Lookup:
        // The key decides, not the text: without a key the lookup counts as empty even if some
        // text is showing.
        return nuloVinculo(static_cast<TLookupComboBox*>(e)->Value()) ? QString() : static_cast<QComboBox*>(e)->currentText();
    case TTipo::Data:
        return static_cast<TDateEditNulo*>(e)->vazio() ? QString() : static_cast<QAbstractSpinBox*>(e)->text();
    case TTipo::DataHora: {
        auto* edit = static_cast<QDateTimeEdit*>(e);
        return edit->dateTime() <= edit->minimumDateTime() ? QString() : edit->text();
    }
    case TTipo::Hora:
        return static_cast<QAbstractSpinBox*>(e)->text();
    case TTipo::Memo:
        return static_cast<QPlainTextEdit*>(e)->toPlainText();
    case TTipo::Marcacao:
    case TTipo::Outro:
        break;
    }
    // Kinds without a text answer with a mark that is not blank, so Vazio does not report them as
    // empty.
    return u"-"_s;
}

bool TDataBinding::Vazio() const
{
    if (!m_editor || m_tipo == TTipo::Marcacao)
        return false;
    return textoEditor().trimmed().isEmpty();
}

// Called before a save, when the last keystrokes may not have become a value yet. Confirming a
// date or interpreting a spin box fires its change signal, and the handler from ligar does the
// writing.
bool TDataBinding::PostEditValue()
{
    if (!m_editor || !Field())
        return true;
    // TDateEditNulo is a spin box too, so it comes first: its confirmar also announces the change
    // when the date differs from the last one announced.
    if (auto* data = qobject_cast<TDateEditNulo*>(m_editor.data()))
        data->confirmar();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(m_editor.data()))
        spin->interpretText();
    if (m_tipo != TTipo::Texto)
        return true;
    // A line edit writes as it is typed; a value the field refused is written again, so the
    // refusal stops the save.
    auto* linha = static_cast<QLineEdit*>(m_editor.data());
    const TField* campo = Field();
    const QString texto = textoEditor();
    // Text equal to the field's needs no write. If the field still holds "10" after refusing "1x",
    // the two differ, the write is tried again and its result becomes the answer.
    if (m_lendo || texto == (campo->IsNull() ? QString() : campo->Text()))
        return true;
    m_gravando = true;
    const bool ok = m_vinculo.GravarTexto(texto, linha);
    m_gravando = false;
    return ok;
}

void TDataBinding::RemoverQuebrasLinha()
{
    auto* linha = m_tipo == TTipo::Texto ? static_cast<QLineEdit*>(m_editor.data()) : nullptr;
    if (!linha || !Field())
        return;
    const QString texto = TStringUtils::RemoverQuebrasLinha(linha->text());
    const QString doCampo = Field()->IsNull() ? QString() : Field()->AsString();
    if (texto == linha->text() && texto == TStringUtils::RemoverQuebrasLinha(doCampo))
        return;
    linha->setText(texto);
    // setText does not emit textEdited, so the handler from ligar stays silent and the write has
    // to be made here.
    gravarTexto(texto);
}
