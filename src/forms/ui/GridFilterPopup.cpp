/*
 * Builds a checkable list of a column's values and turns the checks into filter conditions. All
 * entries sit in m_entradas with their check state, while m_visiveis holds the indexes the search
 * leaves; the list model reads and writes through both. The constructor checks entries from the
 * column's current conditions, and the filter itself changes only in Aplicar or LimparFiltro.
 * Closing the popup any other way leaves the filter as it was.
 */
#include "forms/ui/GridFilterPopup.h"

#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"

#include <QAbstractListModel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The entries in sight, checkable, read in place from the popup's list.
class TGridFilterPopup::TModelo : public QAbstractListModel
{
public:
    explicit TModelo(TGridFilterPopup* popup) : QAbstractListModel(popup), m_popup(popup) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_popup->m_visiveis.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // A list row is a position in m_visiveis, not an entry number: with m_visiveis at 0, 1, 5,
        // row 2 shows entry 5.
        const TEntrada& e = m_popup->m_entradas[size_t(m_popup->m_visiveis[size_t(index.row())])];
        if (role == Qt::DisplayRole)
            return e.texto;
        if (role == Qt::CheckStateRole)
            return e.marcada ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole)
            return false;
        // The check is kept in the entry itself, so it survives a search that hides the entry and
        // shows it again.
        m_popup->m_entradas[size_t(m_popup->m_visiveis[size_t(index.row())])].marcada = value.toInt() == Qt::Checked;
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable; }
    // A full reset makes the list read everything again, as both the number of rows and the
    // entries behind them may have changed.
    void recarregar()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TGridFilterPopup* m_popup;
};

TGridFilterPopup::TGridFilterPopup(TGridTableView* view, TGridColumn* column, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_view(view), m_column(column)
{
    setObjectName(u"FiltroColuna"_s);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_busca = new QLineEdit(this);
    m_busca->setPlaceholderText(u"Procurar..."_s);
    m_busca->setClearButtonEnabled(true);
    layout->addWidget(m_busca);
    m_lista = new QListView(this);
    m_lista->setUniformItemSizes(true);
    m_modelo = new TModelo(this);
    m_lista->setModel(m_modelo);
    layout->addWidget(m_lista);
    auto* botoes = new QDialogButtonBox(this);
    QPushButton* ok = botoes->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    botoes->addButton(u"Cancelar"_s, QDialogButtonBox::RejectRole);
    QPushButton* limpar = botoes->addButton(u"Limpar filtro"_s, QDialogButtonBox::ResetRole);
    ok->setDefault(true);
    layout->addWidget(botoes);
    connect(ok, &QPushButton::clicked, this, [this] {
        Aplicar();
        close();
    });
    connect(botoes, &QDialogButtonBox::rejected, this, &QWidget::close);
    connect(limpar, &QPushButton::clicked, this, [this] {
        LimparFiltro();
        close();
    });
    connect(m_busca, &QLineEdit::textChanged, this, &TGridFilterPopup::SetSearchText);

    // Entries checked after the column's conditions.
    const std::vector<TGridFilterCriterion> atuais = view->DataController()->Filter().ItemsOf(column);
    auto temOperador = [&](TGridFilterOperator op) {
        return std::any_of(atuais.begin(), atuais.end(), [op](const TGridFilterCriterion& c) { return c.Operator == op; });
    };
    // These two go in first and carry no value; their type, 0 or 1, decides the operator in
    // Aplicar.
    m_entradas.push_back({QVariant(), column->BlanksCaption(), 0, temOperador(foBlanks)});
    m_entradas.push_back({QVariant(), column->NonBlanksCaption(), 1, temOperador(foNonBlanks)});
    const TGridComparadorTexto& textos = view->DataController()->ComparadorTexto();
    for (const auto& [valor, texto] : view->DataController()->FilterValues(column)) {
        // Empty values get no entry of their own; the blanks entry stands for them.
        if (!valor.isValid() || valor.isNull())
            continue;
        bool marcada = false;
        for (const TGridFilterCriterion& c : atuais) {
            // Values are matched with the controller's text comparer, not with QVariant equality,
            // so its text rules decide which entries come up checked.
            if (c.Operator == foEqual && TGridValores::Comparar(c.Value, valor, textos) == 0)
                marcada = true;
            if (c.Operator == foInList)
                for (const QVariant& x : c.Values)
                    marcada |= TGridValores::Comparar(x, valor, textos) == 0;
        }
        // A value without display text is listed by its own string form, so its row is not left
        // empty.
        m_entradas.push_back({valor, texto.isEmpty() ? valor.toString() : texto, 2, marcada});
    }
    filtrarLista();
    // At least 220 wide: a column of 150 gives 220, one of 300 gives 340.
    resize(std::max(220, column->Width() + 40), 320);
}

TGridFilterPopup::~TGridFilterPopup() = default;

int TGridFilterPopup::EntryCount() const { return int(m_entradas.size()); }

QString TGridFilterPopup::EntryText(int entry) const { return m_entradas[size_t(entry)].texto; }

bool TGridFilterPopup::EntryChecked(int entry) const { return m_entradas[size_t(entry)].marcada; }

void TGridFilterPopup::SetEntryChecked(int entry, bool checked)
{
    m_entradas[size_t(entry)].marcada = checked;
    m_modelo->recarregar();
}

void TGridFilterPopup::SetSearchText(const QString& text)
{
    // Typing in the box arrives here with the text already equal and goes straight to the
    // filtering. A call from code sets the box first, so both ways end with the same search.
    if (m_busca->text() != text)
        m_busca->setText(text);
    filtrarLista();
}

void TGridFilterPopup::filtrarLista()
{
    m_visiveis.clear();
    const QString busca = m_busca->text().trimmed();
    // Only value entries are searched; the blanks and non-blanks entries stay in the list whatever
    // is typed.
    for (size_t i = 0; i < m_entradas.size(); ++i)
        if (busca.isEmpty() || m_entradas[i].tipo != 2 || m_entradas[i].texto.contains(busca, Qt::CaseInsensitive))
            m_visiveis.push_back(int(i));
    m_modelo->recarregar();
}

void TGridFilterPopup::Aplicar()
{
    // The view and the column are held by QPointer, so they read as null if they were destroyed
    // while the popup was open.
    if (!m_view || !m_column)
        return;
    std::vector<TGridFilterCriterion> condicoes;
    QVariantList valores;
    QStringList textos;
    // Goes over all entries, not only those in sight, so a checked value hidden by the search
    // still takes part in the filter.
    for (const TEntrada& e : m_entradas) {
        if (!e.marcada)
            continue;
        if (e.tipo == 0 || e.tipo == 1) {
            TGridFilterCriterion c;
            c.Operator = e.tipo == 0 ? foBlanks : foNonBlanks;
            c.DisplayValue = e.texto;
            condicoes.push_back(c);
        } else {
            valores << e.valor;
            textos << e.texto;
        }
    }
    // One value becomes an equality with its quoted text for display; several become a single list
    // condition. Checking blanks, A and B gives two conditions: foBlanks and foInList with A and
    // B.
    if (valores.size() == 1) {
        TGridFilterCriterion c;
        c.Operator = foEqual;
        c.Value = valores.front();
        c.DisplayValue = u'\'' + textos.front() + u'\'';
        condicoes.push_back(c);
    } else if (!valores.isEmpty()) {
        TGridFilterCriterion c;
        c.Operator = foInList;
        c.Values = valores;
        condicoes.push_back(c);
    }
    TGridFilter& f = m_view->DataController()->Filter();
    // The new conditions replace the column's old ones. With nothing checked the list is empty,
    // and the filter's active state is left as it is.
    f.SetItems(m_column, condicoes);
    if (!condicoes.empty())
        f.SetActive(true);
}

void TGridFilterPopup::LimparFiltro()
{
    if (m_view && m_column)
        m_view->DataController()->Filter().RemoveItems(m_column);
}
