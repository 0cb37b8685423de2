/*
 * Offers the rows of a data set as a drop-down list and holds the key of the chosen one.
 * Recarregar copies the source into the model, sorts it and sets up the view and the completion.
 * The key in m_value is what counts: the selected row is looked up from it by MostrarValor. Every
 * change of value passes through atribuir, which writes to the bound field only when the user made
 * the choice, while LerCampo brings the field's value in.
 */
#include "forms/ui/LookupComboBox.h"

#include "data/StringUtils.h"
#include "data/VariantCompare.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int KeyRole = Qt::UserRole + 1;
// Tells a row of the source, whose key may itself be null, from the added empty row, which has
// none.
constexpr int HasKeyRole = Qt::UserRole + 2;
// The first column without accents and case, which the editable list's completion matches.
constexpr int BuscaRole = Qt::UserRole + 3;

QString normalizarBusca(const QString& texto) { return TStringUtils::RemoverAcentos(texto).toCaseFolded(); }

// The list of the drop-down, refilled in one reset: a row inserted at a time into an open
// drop-down makes every view over it lay itself out again, thousands of times.
class TModeloListaLookup : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    // Blocking the model's signals hides each inserted row from the views and the combo; the one
    // modelReset at the end makes them read the list again. Signals must be unblocked before
    // endResetModel, or that modelReset would be lost too. The catch does the same, so no view is
    // left in the middle of a reset.
    template <class F> void PreencherDeUmaVez(F&& preencher)
    {
        beginResetModel();
        const bool antes = blockSignals(true);
        try {
            preencher();
        } catch (...) {
            blockSignals(antes);
            endResetModel();
            throw;
        }
        blockSignals(antes);
        endResetModel();
    }
};

// "sao" and "São" both complete to "São Paulo"; what is written back is the row's own text.
class TCompletadorSemAcentos : public QCompleter
{
public:
    using QCompleter::QCompleter;

    // Folds the typed text just as the rows' BuscaRole was folded; the two must stay alike or
    // nothing matches.
    QStringList splitPath(const QString& path) const override { return {normalizarBusca(path)}; }
    QString pathFromIndex(const QModelIndex& index) const override { return index.data(Qt::DisplayRole).toString(); }
};

// The list's type-ahead: a clerk types "sao" for "São Paulo", so case and accents are ignored;
// the letters typed within the keyboard interval build one prefix, one letter repeated steps
// through the rows starting with it.
class TVisaoListaLookup : public QTreeView
{
public:
    using QTreeView::QTreeView;

    // From row 3, "s" looks from row 4 on and wraps round to the top. An "a" typed soon after
    // makes "sa" and starts at the row just found, which stays if it still fits. "ss" counts as
    // one repeated letter: the prefix is "s" again and the search moves to the next such row.
    // Without a match the current row stays.
    void keyboardSearch(const QString& search) override
    {
        if (search.isEmpty() || !model() || model()->rowCount(rootIndex()) == 0)
            return;
        if (!m_tempo.isValid() || m_tempo.elapsed() > QApplication::keyboardInputInterval())
            m_busca.clear();
        // Restarted at each letter, so the interval runs between two letters and not from the
        // first.
        m_tempo.start();
        m_busca += normalizarBusca(search);
        const QString busca = m_busca;
        const bool repetida = busca.size() > 1 && busca.count(busca.front()) == busca.size();
        const int linhas = model()->rowCount(rootIndex());
        const int atual = currentIndex().isValid() ? currentIndex().row() : -1;
        // A new search starts after the current row, a longer one at it.
        const int inicio = (busca.size() == 1 || repetida) ? atual + 1 : std::max(atual, 0);
        const QString prefixo = repetida ? busca.left(1) : busca;
        for (int i = 0; i < linhas; ++i) {
            const int linha = (inicio + i) % linhas;
            const QModelIndex indice = model()->index(linha, 0, rootIndex());
            if (normalizarBusca(indice.data().toString()).startsWith(prefixo)) {
                setCurrentIndex(indice);
                scrollTo(indice);
                return;
            }
        }
    }

protected:
    // Tab in the open list takes the highlighted row, as Enter does, and goes on to the next
    // control, as it would from the closed combo.
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        QComboBox* combo = m_combo;
        // Ctrl+Tab and the like keep their usual meaning; Shift is let through for going
        // backwards.
        if (!tab || !combo || (event->modifiers() & ~Qt::ShiftModifier) != Qt::NoModifier) {
            QTreeView::keyPressEvent(event);
            return;
        }
        if (currentIndex().isValid()) {
            // Sent as an event and not handled here, because the combo's popup filters the view's
            // key events and makes its choice from there.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(this, &enter);
        }
        // Still open when no row was highlighted and no Enter was sent.
        if (isVisible())
            combo->hidePopup();
        // The combo gets the original key with its modifiers, so the focus moves on or back from
        // there.
        QKeyEvent seguinte(QEvent::KeyPress, event->key(), event->modifiers());
        QApplication::sendEvent(combo, &seguinte);
        event->accept();
    }

public:
    void setCombo(QComboBox* combo) { m_combo = combo; }

private:
    QPointer<QComboBox> m_combo;

    QString m_busca;
    QElapsedTimer m_tempo;
};
}

TLookupComboBox::TLookupComboBox(QWidget* parent) : QComboBox(parent), m_model(new TModeloListaLookup(this))
{
    auto* view = new TVisaoListaLookup(this);
    view->setCombo(this);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(true);
    setModel(m_model);
    setView(view);
    setModelColumn(0);
    setCurrentIndex(-1);
    // Typed text searches the list; it never becomes a row of its own.
    setInsertPolicy(QComboBox::NoInsert);
    // Qt emits activated for the user's choices and not for setCurrentIndex, so values set by code
    // do not come back through escolhido.
    connect(this, &QComboBox::activated, this, &TLookupComboBox::escolhido);
}

// Call it again after the properties or the source's records change. The present key is kept if
// its row is still in the new list; otherwise the combo ends with no value, and the bound field is
// not written.
void TLookupComboBox::Recarregar()
{
    const QVariant manter = m_value;
    // setEditable creates a new line edit, so the handler is connected only when the mode changes;
    // connecting at each reload would run it several times for one Enter.
    if (isEditable() != m_props.EditableList) {
        setEditable(m_props.EditableList);
        // The combo matches a whole typed name ignoring case only; "obidos" is "Óbidos" too.
        if (QLineEdit* edit = lineEdit())
            connect(edit, &QLineEdit::returnPressed, this, [this] {
                if (!m_props.CaseInsensitiveSearch || !lineEdit())
                    return;
                const QString texto = normalizarBusca(lineEdit()->text().trimmed());
                // The right row is already current, so nothing is chosen a second time.
                if (texto.isEmpty() || (currentIndex() >= 0 && normalizarBusca(itemText(currentIndex())) == texto))
                    return;
                for (int r = 0; r < count(); ++r)
                    if (normalizarBusca(itemText(r)) == texto) {
                        setCurrentIndex(r);
                        // setCurrentIndex alone would show the row without storing its key; the
                        // signal takes it to escolhido.
                        emit activated(r);
                        return;
                    }
            });
    }
    // While this is set, atribuir changes the value without emitting valueChanged.
    m_carregando = true;
    m_model->clear();
    TDataSet* ds = m_props.ListSource;
    const QStringList campos = m_props.ListFieldNames;
    // At least one column even without list fields, since the key is kept on the item in column 0.
    m_model->setColumnCount(std::max<qsizetype>(1, campos.size()));
    QStringList titulos;
    for (const QString& nome : campos) {
        const TField* campo = ds ? ds->FindField(nome) : nullptr;
        titulos << (campo ? campo->DisplayLabel() : nome);
    }
    m_model->setHorizontalHeaderLabels(titulos);

    struct Linha { QVariant key; QStringList textos; };
    std::vector<Linha> linhas;
    if (ds && ds->Active()) {
        TField* chave = m_props.KeyFieldName.isEmpty() ? nullptr : ds->FindField(m_props.KeyFieldName);
        std::vector<TField*> lista;
        for (const QString& nome : campos)
            lista.push_back(ds->FindField(nome));
        // The walk below moves the source's own current record. The bookmark remembers where it
        // stood, and the controls are enabled again only after the return to it, on the failing
        // path as well.
        ds->DisableControls();
        const auto marca = ds->GetBookmark();
        try {
            linhas.reserve(size_t(ds->RecordCount()));
            for (ds->First(); !ds->Eof(); ds->Next()) {
                // Listar takes no argument: it is asked while the source stands on the record in
                // question.
                if (m_props.Listar && !m_props.Listar())
                    continue;
                Linha l;
                l.key = chave ? chave->Value() : QVariant();
                for (TField* f : lista)
                    l.textos << (f ? f->DisplayText() : QString());
                linhas.push_back(std::move(l));
            }
        } catch (...) {
            if (ds->BookmarkValid(marca))
                ds->GotoBookmark(marca);
            ds->EnableControls();
            // Left set, it would silence valueChanged for good.
            m_carregando = false;
            throw;
        }
        // An empty source has no record to go back to.
        if (ds->BookmarkValid(marca))
            ds->GotoBookmark(marca);
        ds->EnableControls();
    }
    // A column out of range, such as -1, keeps the source's order. Column 0 passes even without
    // list fields; the texts then compare as empty, but Comparar still receives the keys.
    if (m_props.SortColumn >= 0 && m_props.SortColumn < std::max<qsizetype>(1, campos.size())) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const int col = m_props.SortColumn;
        const bool asc = m_props.SortAscending;
        std::stable_sort(linhas.begin(), linhas.end(), [&](const Linha& a, const Linha& b) {
            const QString& ta = col < a.textos.size() ? a.textos[col] : QString();
            const QString& tb = col < b.textos.size() ? b.textos[col] : QString();
            const int c = m_props.Comparar ? m_props.Comparar(a.key, ta, b.key, tb) : collator.compare(ta, tb);
            // Descending turns the comparison round and not the sorted list, so equal rows keep
            // the source's order both ways.
            return asc ? c < 0 : c > 0;
        });
    }
    // What the editable list's completion matches, kept with the row.
    const bool busca = isEditable() && m_props.CaseInsensitiveSearch;
    // The cast holds because the constructor creates m_model as this type.
    static_cast<TModeloListaLookup*>(m_model)->PreencherDeUmaVez([&] {
        for (const Linha& l : linhas) {
            QList<QStandardItem*> itens;
            for (qsizetype i = 0; i < std::max<qsizetype>(1, l.textos.size()); ++i) {
                auto* item = new QStandardItem(i < l.textos.size() ? l.textos[i] : QString());
                item->setEditable(false);
                itens << item;
            }
            itens[0]->setData(l.key, KeyRole);
            itens[0]->setData(true, HasKeyRole);
            if (busca)
                itens[0]->setData(normalizarBusca(itens[0]->text()), BuscaRole);
            m_model->appendRow(itens);
        }
    });

    auto* view = qobject_cast<QTreeView*>(this->view());
    const bool variasColunas = campos.size() > 1;
    view->setHeaderHidden(!(variasColunas && m_props.GridLines));
    // Columns of a list with several apart by vertical lines.
    view->setStyleSheet(variasColunas && m_props.GridLines
                            ? u"QTreeView::item { border-right: 1px solid palette(mid); }"
                              " QTreeView::item:selected { background: palette(highlight);"
                              " color: palette(highlighted-text); }"_s
                            : QString());
    setMaxVisibleItems(m_props.DropDownRows);
    // Columns of 120 and 80 make the list at least 224 wide.
    if (m_props.DropDownAutoSize) {
        int largura = 0;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            view->resizeColumnToContents(c);
            largura += view->columnWidth(c);
        }
        view->setMinimumWidth(largura + 24);
    }
    if (isEditable()) {
        QCompleter* completer = nullptr;
        if (m_props.CaseInsensitiveSearch) {
            completer = new TCompletadorSemAcentos(m_model, this);
            completer->setCompletionRole(BuscaRole);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
        } else {
            completer = new QCompleter(m_model, this);
            completer->setCaseSensitivity(Qt::CaseSensitive);
        }
        completer->setCompletionColumn(0);
        // The typed text may stand anywhere in the row: "paulo" finds "São Paulo".
        completer->setFilterMode(Qt::MatchContains);
        setCompleter(completer);
    }
    m_carregando = false;
    m_value = QVariant();
    // A single row counts as the user's choice, so its key replaces the kept value and is written
    // to the bound field.
    if (m_props.SelectWhenOnlyOne && m_model->rowCount() == 1)
        atribuir(KeyAt(0), true);
    else
        atribuir(RowOf(manter) >= 0 ? manter : QVariant(), false);
}

// Gives a null key for a row out of range as well as for the empty row.
QVariant TLookupComboBox::KeyAt(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    return item ? item->data(KeyRole) : QVariant();
}

// A null key has no row, even if some row's key is null; of several equal keys the first row wins.
// It scans the list from the top at each call.
int TLookupComboBox::RowOf(const QVariant& key) const
{
    if (key.isNull() || !key.isValid())
        return -1;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QStandardItem* item = m_model->item(r, 0);
        if (item->data(HasKeyRole).toBool() && ValoresIguais(item->data(KeyRole), key))
            return r;
    }
    return -1;
}

void TLookupComboBox::setValue(const QVariant& key)
{
    atribuir(key, false);
}

// Any null or invalid key is stored as one plain QVariant. The extra null test reports a step
// between null and a value even where ValoresIguais takes the two as equal. m_value is set before
// the field is written and the signal emitted, so whoever reacts reads the new value.
void TLookupComboBox::atribuir(const QVariant& key, bool doUsuario)
{
    const QVariant novo = (key.isValid() && !key.isNull()) ? key : QVariant();
    const bool mudou = !ValoresIguais(novo, m_value) || novo.isNull() != m_value.isNull();
    m_value = novo;
    MostrarValor();
    if (doUsuario)
        m_vinculo.Gravar(m_value, this);
    if (mudou && !m_carregando)
        emit valueChanged();
}

// A key with no row in the list leaves nothing selected but stays in m_value, so a later
// Recarregar can still find it. Signals are blocked because the index only follows the value here.
void TLookupComboBox::MostrarValor()
{
    const bool antes = blockSignals(true);
    setCurrentIndex(RowOf(m_value));
    blockSignals(antes);
    update();
}

void TLookupComboBox::escolhido(int row)
{
    const QStandardItem* item = m_model->item(row, 0);
    // The empty row has no key, so choosing it writes null to the field.
    atribuir(item && item->data(HasKeyRole).toBool() ? item->data(KeyRole) : QVariant(), true);
}

void TLookupComboBox::setDataBinding(TDataSet* dataSet, const QString& fieldName)
{
    m_vinculo.Vincular(dataSet, fieldName);
}

void TLookupComboBox::LerCampo()
{
    // Without a bound field the value stays as it is.
    if (const TField* campo = m_vinculo.Campo())
        setValue(campo->Value());
}

void TLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (m_props.ClearWithDelete && event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        // Clearing counts as the user's choice and reaches the field.
        atribuir(QVariant(), true);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TLookupComboBox::showPopup()
{
    // This may put a row at the top and push a value from row 2 to row 3, so the current row is
    // then set anew from m_value.
    PrepararLista();
    MostrarValor();
    QComboBox::showPopup();
}

TDisplayEmptyLookupComboBox::TDisplayEmptyLookupComboBox(QWidget* parent) : TLookupComboBox(parent)
{
    setPlaceholderText(QString());
}

void TDisplayEmptyLookupComboBox::setDisplayEmptyValue(const QString& text)
{
    m_displayEmpty = text;
    // Shown while no row is current, that is while the combo holds no value.
    setPlaceholderText(text);
}

// Recarregar empties the model, so the empty row is added when the list next opens. It is known by
// its missing HasKeyRole, which keeps repeated openings from adding another.
void TDisplayEmptyLookupComboBox::PrepararLista()
{
    if (m_displayEmpty.isEmpty())
        return;
    QStandardItemModel* lista = Lista();
    const QStandardItem* primeiro = lista->item(0, 0);
    if (primeiro && !primeiro->data(HasKeyRole).toBool())
        return; // already there
    auto* vazio = new QStandardItem(m_displayEmpty);
    vazio->setEditable(false);
    QList<QStandardItem*> linha{vazio};
    // One item per column, so the row is as wide as the others.
    for (int c = 1; c < lista->columnCount(); ++c)
        linha << new QStandardItem();
    if (lista->rowCount() == 0)
        lista->appendRow(linha);
    else
        lista->insertRow(0, linha);
}
