/*
 * Turns the records of a client dataset into grid rows: it filters, sorts and groups record
 * indexes, then maps the result to visible lines while keeping focus and selection. Three
 * numberings meet here: a record is a dataset row, a position is a place in the filtered and
 * sorted order, and a row is a visible line, which a collapsed group can hide. Changes to data,
 * filter or options mark the layout stale, and the next query rebuilds it through garantirLayout.
 * Model signals reach the ao methods, which shift state kept by record index, and notificar tells
 * listeners or holds the news until the outermost EndUpdate.
 */
#include "forms/GridDataController.h"

#include "forms/ComparadorNumeroComDigito.h"
#include "forms/EditItem.h"
#include "forms/GridColumn.h"
#include "forms/GridFilter.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/DataSetModel.h"

#include <QRegularExpression>
#include <cstring>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Sent after a reset, when nothing a listener remembers about rows, focus, selection or groups can
// be relied on.
constexpr unsigned TodasMudancas = gcLayout | gcData | gcFocus | gcSelection | gcStructure;

// Ranks of one sort key: rank[i] orders the i-th record of the input; equal values share one.
struct TChave
{
    std::vector<unsigned> rank;
    // Number of different ranks, so rank values run from 0 to quantidade - 1. ordenarPorRank sizes
    // its counters by it and would write outside them if a rank were larger.
    unsigned quantidade = 0;
    bool personalizada = false;   // compared pair by pair through the handler
    std::vector<QVariant> valores; // the values, for a personalizada key
    int item = -1;
    // The ranks themselves are always ascending; the direction is applied only when records are
    // ordered by them, so grouping can use the same ranks for either direction.
    bool descendente = false;
};

// Stable counting sort of perm by the key's ranks.
void ordenarPorRank(std::vector<uint32_t>& perm, const TChave& chave)
{
    // Counts are stored one slot to the right, so after the running sum contagem[r] is the first
    // output slot for rank r. For ranks {1, 0, 1} the counts {0, 1, 2} become {0, 1, 3}, and the
    // records come out as 1, 0, 2.
    std::vector<uint32_t> contagem(size_t(chave.quantidade) + 1, 0);
    const bool desc = chave.descendente;
    const unsigned topo = chave.quantidade ? chave.quantidade - 1 : 0;
    // Descending mirrors the rank instead of reversing the output, so equal records still keep
    // their previous order. With three ranks, 0 becomes 2, which also sends nulls from the front
    // to the end.
    auto rank = [&](uint32_t i) { return desc ? topo - chave.rank[i] : chave.rank[i]; };
    for (uint32_t i : perm)
        ++contagem[rank(i) + 1];
    for (size_t r = 1; r < contagem.size(); ++r)
        contagem[r] += contagem[r - 1];
    std::vector<uint32_t> saida(perm.size());
    // Walking perm in its current order is what makes the pass stable; ordenar depends on that
    // when it sorts by several keys in turn.
    for (uint32_t i : perm)
        saida[contagem[rank(i)]++] = i;
    perm.swap(saida);
}

// Ranks of sortable numbers (money, integers, dates as integers): nulls first.
template <class T>
unsigned ranksNumericos(const std::vector<T>& valores, const std::vector<uint8_t>& nulos, std::vector<unsigned>& rank)
{
    const size_t n = valores.size();
    std::vector<uint32_t> ordem;
    ordem.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        if (!nulos[i])
            ordem.push_back(i);
    // An unstable sort is enough, because equal values receive the same rank whatever order they
    // land in.
    std::sort(ordem.begin(), ordem.end(), [&](uint32_t a, uint32_t b) { return valores[a] < valores[b]; });
    rank.assign(n, 0);
    const bool temNulos = ordem.size() != n;
    // Rank 0 is set aside for nulls only when there are some. For {5, null, 5, 7} the ranks are
    // {1, 0, 1, 2} and the result is 3; without the null they would start at 0.
    unsigned r = temNulos ? 1 : 0;
    for (size_t k = 0; k < ordem.size(); ++k) {
        if (k > 0 && valores[ordem[k - 1]] < valores[ordem[k]])
            ++r;
        rank[ordem[k]] = r;
    }
    // The result is the count of ranks, not the highest one: 0 for no records at all, 1 when every
    // record is null.
    return ordem.empty() ? (temNulos ? 1 : 0) : r + 1;
}

bool tipoTexto(TFieldType t) { return isStringType(t) || isMemoType(t); }

// The distinct texts of a key column, found by their stored code units (Latin-1 bytes or UTF-16
// alike): no QString is built for a text already seen. Each new text is kept as a QString in
// textos, in the order first seen; the table points into those or into the dataset's store.
class TTextosDistintosGrade
{
public:
    const std::vector<QString>& Textos() const { return m_textos; }

    // The index of t in Textos(), added there when new.
    unsigned Indice(const TStoredText& t) { return indice(t, nullptr); }
    // The same for a text read as a QString.
    unsigned Indice(const QString& s)
    {
        // This view borrows the buffer of s for the length of the call. When the text is new,
        // indice points its entry at the kept copy instead, so s may be a temporary.
        TStoredText t;
        t.utf16 = reinterpret_cast<const char16_t*>(s.utf16());
        t.length = s.size();
        return indice(t, &s);
    }

private:
    struct TVisto
    {
        // For a stored text this still points into the dataset's store, so the object must not
        // outlive a change to the data. ordenar keeps it as a local for that reason to hold.
        TStoredText texto;
        // Kept so that crescer can place entries without reading the texts again, and so that most
        // unequal texts are told apart without comparing their characters.
        uint64_t hash;
    };
    unsigned indice(const TStoredText& t, const QString* lido)
    {
        const uint64_t h = hash(t);
        // Growing while at most half the slots are used guarantees an empty slot, which is what
        // ends the probing loop below. It also creates the table on the first call, when its size
        // is still 0.
        if ((m_vistos.size() + 1) * 2 > m_tabela.size())
            crescer();
        // Table sizes are powers of two, so the mask does the work of a modulo and the probe wraps
        // around at the end.
        const size_t mascara = m_tabela.size() - 1;
        for (size_t i = size_t(h) & mascara;; i = (i + 1) & mascara) {
            const uint32_t e = m_tabela[i];
            if (e == 0) {
                m_tabela[i] = uint32_t(m_vistos.size()) + 1;
                m_textos.push_back(lido ? *lido : t.toString());
                m_vistos.push_back({t, h});
                // A text read as a QString is pointed at in the kept copy (a QString moved when
                // the vector grows keeps its buffer).
                if (lido)
                    m_vistos.back().texto.utf16 = reinterpret_cast<const char16_t*>(m_textos.back().utf16());
                return unsigned(m_vistos.size() - 1);
            }
            const TVisto& v = m_vistos[e - 1];
            if (v.hash == h && iguais(v.texto, t))
                return e - 1;
        }
    }
    // The byte goes through uchar so that values above 0x7F are not sign-extended: the Latin-1
    // byte 0xE9 gives the unit 0x00E9, the same as in UTF-16. Without it, one text held in both
    // forms would count as two.
    static char16_t unidade(const TStoredText& t, qsizetype i) { return t.latin1 ? char16_t(uchar(t.latin1[i])) : t.utf16[i]; }
    static uint64_t hash(const TStoredText& t)
    {
        // Hashes code units rather than raw bytes, so a text has one hash in either encoding. The
        // final shift folds high bits into the low ones, because the slot is picked from the low
        // bits.
        uint64_t h = 0xcbf29ce484222325ull ^ uint64_t(t.length);
        for (qsizetype i = 0; i < t.length; ++i)
            h = (h ^ unidade(t, i)) * 0x100000001b3ull;
        return h ^ (h >> 29);
    }
    static bool iguais(const TStoredText& a, const TStoredText& b)
    {
        if (a.length != b.length)
            return false;
        if (a.latin1 && b.latin1)
            return std::memcmp(a.latin1, b.latin1, size_t(a.length)) == 0;
        for (qsizetype i = 0; i < a.length; ++i)
            if (unidade(a, i) != unidade(b, i))
                return false;
        return true;
    }
    void crescer()
    {
        // Starting at 64 and doubling keeps the size a power of two, as the masks require.
        std::vector<uint32_t> maior(std::max<size_t>(64, m_tabela.size() * 2), 0);
        const size_t mascara = maior.size() - 1;
        for (uint32_t e = 1; e <= m_vistos.size(); ++e) {
            // The entries are known to be distinct, so each one goes to the first free slot from
            // its hash without any comparison. Indexes into m_vistos do not change, only their
            // slots.
            size_t i = size_t(m_vistos[e - 1].hash) & mascara;
            while (maior[i] != 0)
                i = (i + 1) & mascara;
            maior[i] = e;
        }
        m_tabela.swap(maior);
    }
    std::vector<uint32_t> m_tabela; // index in m_vistos + 1; 0 empty
    std::vector<TVisto> m_vistos;
    std::vector<QString> m_textos;
};

// A key value in the form the field holds (a text "5" for an integer field is 5).
QVariant comoValorDoCampo(const TField& f, const QVariant& v)
{
    // Only a text given for a non-text field is converted; nulls, typed values and texts for text
    // fields pass through as they are.
    if (isNullValue(v) || v.metaType().id() != QMetaType::QString || tipoTexto(f.DataType()))
        return v;
    switch (f.DataType()) {
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord: case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint: case TFieldType::ftLongWord: case TFieldType::ftShortint: case TFieldType::ftByte: {
        // Surrounding blanks are accepted, so " 5 " becomes 5, while "5a" does not parse and is
        // handed back as the original text rather than as 0.
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    case TFieldType::ftCurrency: case TFieldType::ftBCD:
        if (const auto c = Currency::parse(v.toString().trimmed()))
            return QVariant::fromValue(*c);
        return v;
    default: return v;
    }
}

} // namespace

TGridDataController::TGridDataController(TGridTableView* view)
    : QObject(view), m_view(view), m_filter(std::make_unique<TGridFilter>(this)),
      m_summary(std::make_unique<TGridSummary>(this))
{
    setObjectName(u"DataController"_s);
    // A changed filter can add or remove positions, so the whole layout is marked stale. The
    // rebuild itself waits for the next query.
    connect(m_filter.get(), &TGridFilter::changed, this, [this] {
        m_layoutSujo = true;
        notificar(gcLayout | gcData);
    });
}

TGridDataController::~TGridDataController()
{
    // The model's connections capture this controller, so the model goes first, while the other
    // members still exist.
    m_model.reset();
}

// ---- binding ----------------------------------------------------------------------------------

void TGridDataController::SetDataSet(TClientDataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Destroying the old model also ends its connections, so no signal from the previous dataset
    // can arrive after the switch.
    m_model.reset();
    m_dataSet = dataSet;
    if (m_dataSet) {
        m_model = std::make_unique<TDataSetModel>(m_dataSet);
        conectarModelo();
    }
    m_expandidosSalvos.clear();
    aoResetar();
}

void TGridDataController::conectarModelo()
{
    TDataSetModel* m = m_model.get();
    connect(m, &QAbstractItemModel::modelReset, this, [this] { aoResetar(); });
    connect(m, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { aoInserir(first, last); });
    connect(m, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { aoRemover(first, last); });
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex& b) { aoAlterar(a.row(), b.row()); });
    connect(m, &TDataSetModel::currentRowChanged, this, [this](int row) { aoMoverCursor(row); });
    connect(m, &TDataSetModel::dataSetDestroyed, this, [this] {
        // Cleared before the reset, so that later Value calls return an empty value instead of
        // reading a dataset that is going away.
        m_dataSet = nullptr;
        aoResetar();
    });
}

void TGridDataController::SetRecordSubset(std::optional<std::vector<int>> records)
{
    // Sorted so that, with no sort column, the subset shows in dataset order: {7, 2, 5} appears as
    // 2, 5, 7. An empty list shows no records, whereas nullopt lifts the restriction.
    if (records)
        std::sort(records->begin(), records->end());
    m_subset = std::move(records);
    invalidarIndices();
    m_layoutSujo = true;
    notificar(gcLayout | gcData);
}

void TGridDataController::SetKeyFieldNames(const QString& v)
{
    m_keyFieldNames = v;
    m_indiceChavesValido = false;
}

std::vector<TField*> TGridDataController::KeyFields() const
{
    // Field names are separated by semicolons and resolved anew on each call. A name the dataset
    // does not know is skipped, so the result can be shorter than the list of names.
    if (!m_dataSet || !m_dataSet->Active() || m_keyFieldNames.isEmpty())
        return {};
    std::vector<TField*> r;
    for (const QString& nome : m_keyFieldNames.split(u';', Qt::SkipEmptyParts))
        if (TField* f = m_dataSet->FindField(nome.trimmed()))
            r.push_back(f);
    return r;
}

void TGridDataController::SetCaseInsensitive(bool v)
{
    if (m_caseInsensitive == v)
        return;
    m_caseInsensitive = v;
    LayoutChanged();
}

void TGridDataController::SetSortByDisplayText(bool v)
{
    if (m_sortByDisplayText == v)
        return;
    m_sortByDisplayText = v;
    LayoutChanged();
}

void TGridDataController::SetCompareHandler(IGridCompareHandler* handler)
{
    // Unlike the setters above there is no test for an equal value, so passing the same handler
    // again forces a new sort after its rules have changed.
    m_compareHandler = handler;
    LayoutChanged();
}

// ---- notifications ------------------------------------------------------------------------------

void TGridDataController::notificar(unsigned what)
{
    // The summaries are invalidated at once even while updates are locked, so a total read inside
    // the lock is not a stale one. Only the signal waits: gcData followed by gcFocus under a lock
    // ends as one signal carrying both bits.
    if (what & (gcLayout | gcData))
        m_summary->Invalidar();
    else if (what & gcSelection)
        m_summary->InvalidarSelecao();
    if (m_updateLock > 0) {
        m_pendente |= what;
        return;
    }
    emit changed(what);
}

void TGridDataController::BeginUpdate() { ++m_updateLock; }

void TGridDataController::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, and in nested pairs only the
    // outermost one emits.
    if (m_updateLock == 0 || --m_updateLock > 0)
        return;
    // The pending bits are taken and zeroed before the signal, so a listener that opens its own
    // update starts with an empty mask.
    const unsigned p = std::exchange(m_pendente, 0u);
    if (p)
        emit changed(p);
}

void TGridDataController::Refresh()
{
    // Differs from LayoutChanged in also dropping the lookup indexes, for the case where the
    // values themselves may have changed and not just their order.
    invalidarIndices();
    m_layoutSujo = true;
    notificar(gcLayout | gcData);
}

void TGridDataController::LayoutChanged()
{
    m_layoutSujo = true;
    notificar(gcLayout | gcData);
}

void TGridDataController::DataChanged() { notificar(gcData); }

void TGridDataController::invalidarIndices()
{
    // Both lookups store record numbers and values, so inserts, removals and edits outdate them. A
    // mere re-sort outdates only the key lookup, which prefers the topmost position;
    // reconstruirLayout therefore resets that flag alone.
    m_indiceChavesValido = false;
    m_indiceChaves.clear();
    m_indicesValores.clear();
}

void TGridDataController::redimensionarSelecao()
{
    m_selecao.assign(size_t(RecordCount()), 0);
    m_selecionados = 0;
    m_selecaoGrupos.clear();
    m_gruposSelecionados = 0;
}

void TGridDataController::aoResetar()
{
    // The groups open before are found again by their values.
    if (m_saveExpanding && !m_niveis.empty()) {
        // Must run before m_niveis is cleared, since the paths are read from it. When m_niveis is
        // already empty, as on a second reset before any rebuild, the paths saved earlier are
        // kept. totalGrupos is used because GroupCount could start a rebuild in the middle of the
        // reset.
        m_expandidosSalvos.clear();
        for (int g = 0; g < totalGrupos(); ++g)
            if (grupo(g).expandido)
                m_expandidosSalvos.push_back(caminhoGrupo(g));
    } else if (!m_saveExpanding) {
        m_expandidosSalvos.clear();
    }
    m_niveis.clear();
    m_offsetNivel.clear();
    ++m_estrutura;
    invalidarIndices();
    redimensionarSelecao();
    m_focoGrupo = -1;
    // After a reset the old record numbers mean nothing, so the focus restarts from the dataset's
    // cursor, or from -1 without a model.
    m_focoRegistro = m_model ? m_model->currentRow() : -1;
    m_layoutSujo = true;
    notificar(TodasMudancas);
}

void TGridDataController::aoInserir(int first, int last)
{
    const int n = last - first + 1;
    // The flags move with their records and the new ones start unselected: inserting rows 1 to 2
    // moves a selection on record 3 to record 5. If the flags do not match the record count
    // afterwards, the rebuild resets them.
    if (first <= int(m_selecao.size()))
        m_selecao.insert(m_selecao.begin() + first, size_t(n), uint8_t(0));
    if (m_focoRegistro >= first)
        m_focoRegistro += n;
    // Subset entries shift like the focus does. The inserted records are not added, so they stay
    // outside a subset until SetRecordSubset is called again.
    if (m_subset)
        for (int& r : *m_subset)
            if (r >= first)
                r += n;
    invalidarIndices();
    m_layoutSujo = true;
    notificar(gcLayout | gcData | gcFocus);
}

void TGridDataController::aoRemover(int first, int last)
{
    const int n = last - first + 1;
    // The flags are 0 or 1, so subtracting them keeps m_selecionados exact. This has to happen
    // before the erase below discards them.
    for (int r = first; r <= last && r < int(m_selecao.size()); ++r)
        m_selecionados -= m_selecao[size_t(r)];
    if (first < int(m_selecao.size()))
        m_selecao.erase(m_selecao.begin() + first, m_selecao.begin() + std::min(int(m_selecao.size()), last + 1));
    // With 10 records and 4 to 5 removed, a focus on 8 becomes 6, and a focus on 5 moves to 4, the
    // record that took the gap. If the removed records were the last ones, the new last record
    // gets it, and -1 results when none remain.
    if (m_focoRegistro > last)
        m_focoRegistro -= n;
    else if (m_focoRegistro >= first)
        m_focoRegistro = std::min(first, RecordCount() - 1);
    if (m_subset) {
        // Removed records leave the subset first; what remains lies wholly before or after the
        // gap, so only the later ones need shifting.
        std::erase_if(*m_subset, [&](int r) { return r >= first && r <= last; });
        for (int& r : *m_subset)
            if (r > last)
                r -= n;
    }
    invalidarIndices();
    m_layoutSujo = true;
    notificar(gcLayout | gcData | gcFocus | gcSelection);
}

void TGridDataController::aoAlterar(int, int)
{
    // Done even during an edit, because the lookups hold the values as they were before the
    // change.
    invalidarIndices();
    // A post can move the record (sort, groups) or take it out (filter); while it is still being
    // edited it stays where it is.
    const bool editando = m_dataSet && (m_dataSet->State() == TDataSetState::dsEdit ||
                                        m_dataSet->State() == TDataSetState::dsInsert);
    // In the identity layout with no filter, values decide no record's place, so a change there
    // needs a repaint but no rebuild.
    const bool reordena = !editando && (!m_identidade || !m_niveis.empty() || m_filter->Filtrando());
    if (reordena)
        m_layoutSujo = true;
    notificar(gcData | (reordena ? gcLayout : 0u));
}

void TGridDataController::aoMoverCursor(int row)
{
    // SetFocusedRowIndex raises m_movendoCursor while it moves the dataset's cursor and then sets
    // the focus itself. Without the check, its own move would come back through here and alter the
    // selection as well.
    if (m_movendoCursor || row < 0 || row >= RecordCount())
        return;
    garantirLayout();
    if ((m_focoGrupo < 0 && m_focoRegistro == row) || posicaoDoRegistro(row) < 0)
        return;
    // The selection follows the cursor when it was the focused row alone.
    const bool seguir = SelectedRowCount() == 1 && m_focoRegistro >= 0 && IsRecordSelected(m_focoRegistro);
    m_focoGrupo = -1;
    m_focoRegistro = row;
    // Called for its side effect: it opens the collapsed groups above the record. The focus is
    // already set at this point, because opening them can send a layout change whose listeners may
    // ask for it.
    GetRowIndexByRecordIndex(row, true);
    if (seguir) {
        ClearSelection();
        ChangeRecordSelection(row, true);
    }
    notificar(gcFocus);
}

// ---- records ----------------------------------------------------------------------------------

int TGridDataController::RecordCount() const { return m_model ? m_model->rowCount() : 0; }

bool TGridDataController::RecordInController(int record) const
{
    // Also true for a record inside a collapsed group, which has a position but no visible row.
    // Records removed by the filter or the subset have no position.
    return record >= 0 && record < RecordCount() && posicaoDoRegistro(record) >= 0;
}

QVariant TGridDataController::Value(int record, const TField* field) const
{
    if (!field || !m_dataSet || record < 0 || record >= RecordCount())
        return {};
    return m_dataSet->valueAt(record, *field);
}

QVariant TGridDataController::Value(int record, const TGridColumn* column) const
{
    return column ? Value(record, column->Field()) : QVariant();
}

QString TGridDataController::DisplayText(int record, const TGridColumn* column) const
{
    if (!column)
        return {};
    // The column's own properties format the value first, then the field's OnGetText, then the
    // default text. OnGetDisplayText has the last word and is called even with no field or with a
    // record out of range, when the text it receives is empty.
    QString texto;
    TField* f = column->Field();
    if (f && m_dataSet && record >= 0 && record < RecordCount()) {
        if (TEditItem* item = column->Properties())
            texto = item->DisplayText(m_dataSet->valueAt(record, *f));
        else if (f->OnGetText)
            texto = m_dataSet->displayTextAt(record, *f);
        else
            texto = TEditItem::TextoPadrao(m_dataSet->valueAt(record, *f));
    }
    if (column->OnGetDisplayText)
        column->OnGetDisplayText(const_cast<TGridColumn*>(column), record, texto);
    return texto;
}

QString TGridDataController::textoChave(int record, const std::vector<TField*>& chaves) const
{
    // The parts are joined with a control character so that composite keys stay apart: "1" and
    // "23" do not give the same text as "12" and "3".
    QStringList partes;
    for (TField* f : chaves)
        partes << TGridValores::Chave(Value(record, f));
    return partes.join(QChar(0x1f));
}

QVariant TGridDataController::GetRecordId(int record) const
{
    // A single key field gives its plain value and several give a QVariantList in KeyFields order.
    // FindRecordIndexByKey accepts both shapes. Without key fields, or for a record out of range,
    // the result is invalid.
    const std::vector<TField*> chaves = KeyFields();
    if (chaves.empty() || record < 0 || record >= RecordCount())
        return {};
    if (chaves.size() == 1)
        return Value(record, chaves.front());
    QVariantList r;
    for (TField* f : chaves)
        r << Value(record, f);
    return r;
}

int TGridDataController::FindRecordIndexByKey(const QVariant& keyValues) const
{
    const std::vector<TField*> chaves = KeyFields();
    if (chaves.empty() || !keyValues.isValid())
        return -1;
    // Must come before the flag is tested, because a rebuild clears m_indiceChavesValido. Only
    // records in the layout are indexed, so one that the filter hides gives -1.
    garantirLayout();
    if (!m_indiceChavesValido) {
        m_indiceChaves.clear();
        m_indiceChaves.reserve(PositionCount());
        // The first record of a key wins, as a search from the top would find it.
        for (int p = PositionCount() - 1; p >= 0; --p) {
            const int r = RecordAtPosition(p);
            // QHash::insert replaces the entry of an equal key, so in this bottom-up walk the
            // record nearest the top is the one that remains.
            m_indiceChaves.insert(textoChave(r, chaves), r);
        }
        m_indiceChavesValido = true;
    }
    // The stored key may come as text ("5") for a number field: it is read as the field's value.
    const QVariantList valores = keyValues.metaType().id() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
    QStringList partes;
    // A list shorter than the key yields invalid values for the remaining fields, and surplus
    // values are ignored.
    for (size_t i = 0; i < chaves.size(); ++i)
        partes << TGridValores::Chave(comoValorDoCampo(*chaves[i], valores.value(qsizetype(i))));
    const QString texto = partes.join(QChar(0x1f));
    return m_indiceChaves.value(texto, -1);
}

std::vector<int> TGridDataController::RecordsWithValues(const QString& fieldNames, const QVariant& values) const
{
    // Searches the whole dataset in record order, regardless of filter, subset and sorting.
    // FindRecordIndexByKey, by contrast, sees only records in the layout.
    if (!m_dataSet || !m_dataSet->Active())
        return {};
    std::vector<TField*> campos;
    for (const QString& nome : fieldNames.split(u';', Qt::SkipEmptyParts))
        if (TField* f = m_dataSet->FindField(nome.trimmed()))
            campos.push_back(f);
    if (campos.empty())
        return {};
    auto texto = [&](const std::function<QVariant(size_t)>& valor) {
        // Index and search go through the same conversion, so the texts they produce for one value
        // agree.
        QStringList partes;
        for (size_t i = 0; i < campos.size(); ++i)
            partes << TGridValores::Chave(comoValorDoCampo(*campos[i], valor(i)));
        return partes.join(QChar(0x1f));
    };
    // One index is built per fieldNames string on first use and lives until invalidarIndices. The
    // string is matched as given, so "A;B" and "B;A" have separate indexes, each with its own
    // order of values.
    auto it = m_indicesValores.find(fieldNames);
    if (it == m_indicesValores.end()) {
        QHash<QString, std::vector<int>> indice;
        const int n = RecordCount();
        for (int r = 0; r < n; ++r)
            indice[texto([&](size_t i) { return Value(r, campos[i]); })].push_back(r);
        it = m_indicesValores.insert(fieldNames, std::move(indice));
    }
    const QVariantList lista = values.metaType().id() == QMetaType::QVariantList ? values.toList() : QVariantList{values};
    return it->value(texto([&](size_t i) { return lista.value(qsizetype(i)); }));
}

// ---- layout -------------------------------------------------------------------------------------

void TGridDataController::garantirLayout() const
{
    // Const queries rebuild on demand, so a harmless-looking getter can run the filter and compare
    // handlers. Code that holds group numbers or positions must expect them to change across such
    // a call.
    if (m_layoutSujo)
        const_cast<TGridDataController*>(this)->reconstruirLayout();
}

std::vector<TGridColumn*> TGridDataController::GroupingColumns() const
{
    std::vector<TGridColumn*> r;
    for (TGridColumn* c : m_view->GroupedColumns())
        r.push_back(c);
    return r;
}

int TGridDataController::GroupingItemCount() const
{
    garantirLayout();
    // Counts the columns that really took part in the last rebuild. With no active records it is 0
    // even if the view has grouped columns.
    return int(m_colunasGrupo.size());
}

std::vector<TGridColumn*> TGridDataController::SortingColumns() const
{
    // Grouping columns always lead, followed by sorted columns that are not grouped. ordenar and
    // agrupar need this, as they take key g to belong to grouping level g.
    std::vector<TGridColumn*> r = GroupingColumns();
    for (TGridColumn* c : m_view->SortedColumns())
        if (c->GroupIndex() < 0)
            r.push_back(c);
    return r;
}

void TGridDataController::ClearSorting(bool keepGroupedItems) { m_view->ClearSorting(keepGroupedItems); }

TGridModoComparacao TGridDataController::modoDe(const TGridColumn* column) const
{
    // With no handler the mode is always mcPadrao, which is why ordenar can call m_compareHandler
    // for mcPersonalizado keys without testing the pointer.
    if (!m_compareHandler)
        return mcPadrao;
    return m_compareHandler->ModoComparacao(const_cast<TGridDataController*>(this), column->Index());
}

void TGridDataController::reconstruirLayout()
{
    // Cleared first because steps further down, such as normalizarFoco, call queries that go
    // through garantirLayout. With the flag still set they would start the rebuild again without
    // end.
    m_layoutSujo = false;
    // What the rebuild must keep: open groups and the focused group, by their values.
    std::vector<std::vector<QVariant>> abertos = m_expandidosSalvos;
    // Saved paths serve a single rebuild. A group whose values are not found again is forgotten,
    // and the groups open now are added to the list below.
    m_expandidosSalvos.clear();
    std::vector<QVariant> caminhoFoco;
    for (int g = 0; g < totalGrupos(); ++g)
        if (grupo(g).expandido)
            abertos.push_back(caminhoGrupo(g));
    if (m_focoGrupo >= 0 && m_focoGrupo < totalGrupos())
        caminhoFoco = caminhoGrupo(m_focoGrupo);
    const bool focoEraGrupo = m_focoGrupo >= 0;

    m_niveis.clear();
    m_offsetNivel.clear();
    m_ordem.clear();
    m_segmentos.clear();
    m_segmentosSujos = true;
    m_posicoesValidas = false;
    m_indiceChavesValido = false;
    // Group numbers are handed out anew on each rebuild, so the old flags would point at other
    // groups. Record selection is kept, since record numbers do not depend on the layout.
    m_selecaoGrupos.clear();
    m_gruposSelecionados = 0;
    m_colunasGrupo.clear();
    const int total = RecordCount();
    if (int(m_selecao.size()) != total)
        redimensionarSelecao();

    const bool ativo = m_dataSet && m_dataSet->Active() && total > 0;
    std::vector<TGridColumn*> chaves;
    if (ativo) {
        // A column with neither a field nor OnGetDisplayText offers nothing to compare, so it
        // takes no part in sorting or grouping.
        for (TGridColumn* c : SortingColumns())
            if (c->Field() || c->OnGetDisplayText)
                chaves.push_back(c);
        for (TGridColumn* c : chaves)
            if (c->GroupIndex() >= 0)
                m_colunasGrupo.push_back(c);
    }
    const bool filtra = ativo && m_filter->Filtrando();
    if (!ativo || (chaves.empty() && !filtra && !m_subset)) {
        // With no key, filter or subset, a position is simply the record number. No order vector
        // is built, which keeps a plain grid cheap however many records it has.
        m_identidade = true;
        m_quantidadeIdentidade = ativo ? total : 0;
    } else {
        m_identidade = false;
        if (m_subset) {
            m_ordem.reserve(m_subset->size());
            // A subset may name records that do not exist; they are left out here because the
            // order vector must hold valid record numbers.
            for (int r : *m_subset)
                if (r >= 0 && r < total)
                    m_ordem.push_back(r);
        } else {
            m_ordem.resize(size_t(total));
            std::iota(m_ordem.begin(), m_ordem.end(), 0);
        }
        // Filtering comes before sorting so that keys are computed only for records that remain.
        // Grouping comes last because it looks for changes between neighbours in the sorted order.
        if (filtra)
            filtrar(m_ordem);
        std::vector<std::vector<unsigned>> ranksGrupo;
        if (!chaves.empty())
            ordenar(m_ordem, chaves, &ranksGrupo);
        if (!m_colunasGrupo.empty())
            agrupar(ranksGrupo);
    }

    // Open groups and the focused group found again.
    for (const std::vector<QVariant>& caminho : abertos)
        if (const int g = acharGrupo(caminho); g >= 0)
            grupo(g).expandido = true;
    // The group is looked up by its values, since its old number may now belong to a different
    // group. If it is gone the focus becomes -1.
    if (focoEraGrupo)
        m_focoGrupo = acharGrupo(caminhoFoco);
    if (m_focoGrupo >= totalGrupos())
        m_focoGrupo = -1;
    normalizarFoco();
    deselecionarOcultos();
}

void TGridDataController::deselecionarOcultos()
{
    // Only rows the user sees stay selected: a collapsed group takes its rows' selection.
    if (m_selecionados == 0 || m_niveis.empty())
        return;
    // While there are groups, this covers filtered records too: they have no position, and
    // linhaDaPosicao answers -1 for that just as it does for a record in a collapsed group.
    for (size_t r = 0; r < m_selecao.size(); ++r)
        if (m_selecao[r] && linhaDaPosicao(posicaoDoRegistro(int(r))) < 0) {
            m_selecao[r] = 0;
            --m_selecionados;
        }
    for (size_t g = 0; g < m_selecaoGrupos.size(); ++g)
        if (m_selecaoGrupos[g] && GetRowIndexByGroup(int(g)) < 0) {
            m_selecaoGrupos[g] = 0;
            --m_gruposSelecionados;
        }
}

std::vector<const TGridColumn*> TGridDataController::colunasDoFiltro(const TGridColumn* ignore) const
{
    // Lists each filtered column once, so that callers can compute it a single time for a whole
    // pass. Leaving out one column lets its list of filter values offer those its own conditions
    // currently exclude.
    std::vector<const TGridColumn*> colunas;
    for (const TGridFilterCriterion& c : m_filter->Items())
        if (c.Item != ignore && std::find(colunas.begin(), colunas.end(), c.Item) == colunas.end())
            colunas.push_back(c.Item);
    return colunas;
}

bool TGridDataController::PassesFilter(int record, const TGridColumn* ignore) const
{
    return passaFiltro(record, colunasDoFiltro(ignore));
}

bool TGridDataController::passaFiltro(int record, const std::vector<const TGridColumn*>& colunas) const
{
    // OnFilterRecord is asked even when the filter is not active, and a refusal there is final.
    // The column conditions can only narrow the result further.
    if (m_filter->OnFilterRecord && !m_filter->OnFilterRecord(record))
        return false;
    if (!m_filter->Active())
        return true;
    const auto& itens = m_filter->Items();
    // Columns are ANDed, the conditions of one column ORed.
    const TGridComparadorTexto& textos = ComparadorTexto();
    // With A = 1 or A = 2 on one column and B > 5 on another, a record with A 2 and B 7 passes,
    // while A 2 with B 3 fails at the second column.
    for (const TGridColumn* coluna : colunas) {
        const QVariant v = Value(record, coluna);
        bool algum = false;
        for (const TGridFilterCriterion& c : itens) {
            if (c.Item != coluna)
                continue;
            bool ok = false;
            switch (c.Operator) {
            case foBlanks: ok = TGridValores::Vazio(v); break;
            case foNonBlanks: ok = !TGridValores::Vazio(v); break;
            case foLike: case foNotLike: {
                const QString padrao = c.Value.toString();
                // Compiled patterns are kept by their text, so a pass over many records builds
                // each expression once.
                auto re = m_padroesLike.constFind(padrao);
                if (re == m_padroesLike.constEnd())
                    re = m_padroesLike.insert(padrao, TGridValores::PadraoLike(padrao));
                // The pattern is matched against the displayed text, not the raw value. A null
                // matches no pattern, so it fails foLike and passes foNotLike.
                const bool casa = !isNullValue(v) && re->match(DisplayText(record, coluna)).hasMatch();
                ok = c.Operator == foLike ? casa : !casa;
                break;
            }
            case foInList:
                for (const QVariant& x : c.Values)
                    if (TGridValores::Comparar(v, x, textos) == 0) {
                        ok = true;
                        break;
                    }
                break;
            default: {
                // Nulls sort before all numbers, yet a null price must not pass "less than 10". So
                // a null passes foEqual only when the condition's value is null too and fails the
                // ordering operators; foNotEqual goes on to the normal comparison.
                if (isNullValue(v) && c.Operator != foNotEqual) {
                    ok = isNullValue(c.Value) && c.Operator == foEqual;
                    break;
                }
                const int r = TGridValores::Comparar(v, c.Value, textos);
                switch (c.Operator) {
                case foEqual: ok = r == 0; break;
                case foNotEqual: ok = r != 0; break;
                case foLess: ok = r < 0; break;
                case foLessEqual: ok = r <= 0; break;
                case foGreater: ok = r > 0; break;
                case foGreaterEqual: ok = r >= 0; break;
                default: break;
                }
            }
            }
            if (ok) {
                algum = true;
                break;
            }
        }
        if (!algum)
            return false;
    }
    return true;
}

void TGridDataController::filtrar(std::vector<int>& registros)
{
    const std::vector<const TGridColumn*> colunas = colunasDoFiltro(nullptr);
    std::erase_if(registros, [&](int r) { return !passaFiltro(r, colunas); });
}

// Turns each key column into one rank per record, then orders the records by those ranks, so
// costly comparisons are done once per column and not once per pair. Custom keys are the
// exception. Ranks and values are indexed by place in registros as passed in, not by record
// number, and the columns of m_colunasGrupo must come first in colunas.
void TGridDataController::ordenar(std::vector<int>& registros, const std::vector<TGridColumn*>& colunas,
                                  std::vector<std::vector<unsigned>>* ranksGrupo)
{
    const size_t n = registros.size();
    std::vector<TChave> chaves(colunas.size());
    bool algumaPersonalizada = false;
    for (size_t k = 0; k < colunas.size(); ++k) {
        TGridColumn* c = colunas[k];
        TChave& chave = chaves[k];
        chave.item = c->Index();
        chave.descendente = c->SortOrder() == soDescending;
        const TGridModoComparacao modo = modoDe(c);
        TField* f = c->Field();
        if (modo == mcPersonalizado) {
            chave.personalizada = algumaPersonalizada = true;
            // Values are read once up front, because the sort calls Compare many times for the
            // same record.
            chave.valores.reserve(n);
            for (int r : registros)
                chave.valores.push_back(Value(r, f));
            continue;
        }
        // A column without a field has nothing but its display text, so it is sorted by text
        // whatever the options say.
        const bool porTexto = m_sortByDisplayText || c->SortByDisplayText() || !f;
        if (modo == mcNumeroComDigito && !porTexto) {
            std::vector<std::pair<qint64, qint64>> v(n);
            std::vector<uint8_t> nulos(n, 0);
            // The pairs compare by first part, then by second. No null flags are set here, so a
            // null record is placed by whatever pair Partes returns for it.
            for (size_t i = 0; i < n; ++i)
                v[i] = TComparadorNumeroComDigito::Partes(Value(registros[i], f));
            chave.quantidade = ranksNumericos(v, nulos, chave.rank);
            continue;
        }
        if (porTexto || tipoTexto(f->DataType()) || modo == mcTexto) {
            // Texts: distinct ones collated once, records ranked through them.
            const TGridComparadorTexto& textos = modo == mcTexto ? m_textoCI : ComparadorTexto();
            // Locale collation is the expensive part, so it runs on distinct texts only: 100000
            // records over 50 cities collate 50 texts.
            TTextosDistintosGrade distintos;
            std::vector<unsigned> id(n);
            constexpr unsigned Nulo = ~0u;
            for (size_t i = 0; i < n; ++i) {
                if (porTexto) {
                    // Display texts have no null case: an empty one is ranked as a text among the
                    // others.
                    id[i] = distintos.Indice(DisplayText(registros[i], c));
                    continue;
                }
                // A stored text is looked up as stored; the edited row and other fields give a value.
                TStoredText guardado;
                bool nulo = false;
                if (m_dataSet && m_dataSet->storedTextAt(registros[i], *f, guardado, nulo)) {
                    id[i] = nulo ? Nulo : distintos.Indice(guardado);
                    continue;
                }
                const QVariant v = Value(registros[i], f);
                id[i] = isNullValue(v) ? Nulo : distintos.Indice(v.toString());
            }
            std::vector<unsigned> ranksDistintos;
            const unsigned r = textos.Classificar(distintos.Textos(), ranksDistintos);
            const bool temNulos = std::find(id.begin(), id.end(), Nulo) != id.end();
            chave.rank.resize(n);
            // Nulls take rank 0 and push the rest up by one. With ids {0, Nulo, 1} and text ranks
            // {1, 0}, the records get {2, 0, 1} and quantidade is 3.
            for (size_t i = 0; i < n; ++i)
                chave.rank[i] = id[i] == Nulo ? 0 : ranksDistintos[id[i]] + (temNulos ? 1 : 0);
            chave.quantidade = r + (temNulos ? 1 : 0);
            continue;
        }
        // Numbers, money, dates and Booleans by magnitude.
        std::vector<uint8_t> nulos(n, 0);
        const TFieldType t = f->DataType();
        if (t == TFieldType::ftFloat || t == TFieldType::ftSingle || t == TFieldType::ftExtended ||
            t == TFieldType::ftFMTBcd) {
            std::vector<double> v(n);
            for (size_t i = 0; i < n; ++i) {
                const QVariant x = Value(registros[i], f);
                nulos[i] = isNullValue(x);
                // The 0 given to a null is only a filler, since ranksNumericos leaves flagged
                // entries out of the comparison.
                v[i] = nulos[i] ? 0 : (x.metaType().id() == qMetaTypeId<Currency>() ? x.value<Currency>().toDouble() : x.toDouble());
            }
            chave.quantidade = ranksNumericos(v, nulos, chave.rank);
        } else {
            // These types are compared as 64-bit integers, so large whole numbers and money are
            // not rounded as they could be in a double.
            std::vector<qint64> v(n);
            for (size_t i = 0; i < n; ++i) {
                const QVariant x = Value(registros[i], f);
                nulos[i] = isNullValue(x);
                if (nulos[i])
                    continue;
                // Each class has its own unit, such as days for dates and milliseconds for times,
                // so the numbers are comparable only among values of one class.
                switch (TGridValores::Classe(x)) {
                case TGridValores::vcMoeda: v[i] = x.value<Currency>().raw(); break;
                case TGridValores::vcData: v[i] = x.toDate().toJulianDay(); break;
                case TGridValores::vcDataHora: v[i] = x.toDateTime().toMSecsSinceEpoch(); break;
                case TGridValores::vcHora: v[i] = x.toTime().msecsSinceStartOfDay(); break;
                case TGridValores::vcBooleano: v[i] = x.toBool() ? 1 : 0; break;
                default: v[i] = x.toLongLong(); break;
                }
            }
            chave.quantidade = ranksNumericos(v, nulos, chave.rank);
        }
    }

    // perm holds places in registros, not record numbers: for registros {4, 9, 7} a 2 stands for
    // record 7. Starting in input order and sorting stably leaves ties in that order.
    std::vector<uint32_t> perm(n);
    std::iota(perm.begin(), perm.end(), 0u);
    if (!algumaPersonalizada) {
        // Least significant key first: each stable pass keeps the order of the later keys.
        for (size_t k = chaves.size(); k-- > 0;)
            ordenarPorRank(perm, chaves[k]);
    } else {
        // One custom key makes the whole sort go pair by pair, though the other keys still compare
        // by rank. Compare must give a consistent order, as std::stable_sort requires. Descending
        // tests the opposite sign, so ties still count as equal and keep their order.
        std::stable_sort(perm.begin(), perm.end(), [&](uint32_t a, uint32_t b) {
            for (const TChave& k : chaves) {
                int r;
                if (k.personalizada)
                    r = m_compareHandler->Compare(this, registros[a], registros[b], k.item, k.valores[a], k.valores[b]);
                else
                    r = k.rank[a] < k.rank[b] ? -1 : (k.rank[a] > k.rank[b] ? 1 : 0);
                if (r != 0)
                    return k.descendente ? r > 0 : r < 0;
            }
            return false;
        });
        // Handler-compared grouping keys get ranks from the sorted order.
        for (size_t k = 0; k < m_colunasGrupo.size() && k < chaves.size(); ++k) {
            TChave& chave = chaves[k];
            if (!chave.personalizada)
                continue;
            chave.rank.assign(n, 0);
            unsigned r = 0;
            for (size_t i = 0; i < n; ++i) {
                // Only neighbours are compared, so one value can get several ranks: A, B, A under
                // different parents gives 0, 1, 2. That suffices for agrupar, which looks only for
                // a change between neighbours.
                if (i > 0 && m_compareHandler->Compare(this, registros[perm[i - 1]], registros[perm[i]], chave.item,
                                                       chave.valores[perm[i - 1]], chave.valores[perm[i]]) != 0)
                    ++r;
                chave.rank[perm[i]] = r;
            }
            chave.quantidade = r + 1;
        }
    }

    std::vector<int> saida(n);
    for (size_t i = 0; i < n; ++i)
        saida[i] = registros[perm[i]];
    if (ranksGrupo) {
        ranksGrupo->assign(m_colunasGrupo.size(), {});
        for (size_t g = 0; g < m_colunasGrupo.size(); ++g) {
            // The ranks are rearranged to follow the sorted positions, since agrupar reads them by
            // position and not by the original input place.
            auto& destino = (*ranksGrupo)[g];
            destino.resize(n);
            for (size_t i = 0; i < n; ++i)
                destino[i] = chaves[g].rank[perm[i]];
        }
    }
    registros.swap(saida);
}

void TGridDataController::agrupar(const std::vector<std::vector<unsigned>>& ranks)
{
    const int niveis = int(m_colunasGrupo.size());
    const int n = int(m_ordem.size());
    m_niveis.assign(size_t(niveis), {});
    m_offsetNivel.assign(size_t(niveis), 0);
    std::vector<uint8_t> quebra(size_t(n), 0); // a group of this level or above starts here
    int offset = 0;
    for (int nivel = 0; nivel < niveis; ++nivel) {
        const auto& r = ranks[size_t(nivel)];
        auto& grupos = m_niveis[size_t(nivel)];
        for (int p = 0; p < n; ++p) {
            // quebra is carried from level to level, so a new parent always starts a new child.
            // With city ranks {0, 0, 1} and year ranks {5, 5, 5}, the year groups start at
            // positions 0 and 2 although the year never changes.
            if (p == 0 || r[size_t(p)] != r[size_t(p - 1)])
                quebra[size_t(p)] = 1;
            if (!quebra[size_t(p)])
                continue;
            // Group ranges are half-open: a group ends where the next one of its level begins, and
            // the last one ends at n. Each level thus covers all positions without gaps.
            if (!grupos.empty())
                grupos.back().fim = p;
            TGrupo g;
            g.inicio = p;
            g.nivel = nivel;
            g.valor = Value(m_ordem[size_t(p)], m_colunasGrupo[size_t(nivel)]);
            grupos.push_back(std::move(g));
        }
        if (!grupos.empty())
            grupos.back().fim = n;
        // Groups are numbered across levels, outer level first. With 3 outer groups, the first
        // inner group is number 3.
        m_offsetNivel[size_t(nivel)] = offset;
        offset += int(grupos.size());
        if (nivel == 0)
            continue;
        // Both levels are in position order: parents and children meet in one pass.
        auto& pais = m_niveis[size_t(nivel - 1)];
        std::vector<uint8_t> temFilhos(pais.size(), 0);
        size_t pai = 0;
        for (size_t i = 0; i < grupos.size(); ++i) {
            // With parents covering 0 to 3 and 4 to 8, a child starting at 4 moves on to the
            // second one. The cursor cannot run past the end, because every child starts inside
            // some parent.
            while (pais[pai].fim <= grupos[i].inicio)
                ++pai;
            // pai is a number across all levels, while filhoInicio and filhoFim are indexes within
            // the child level. Mixing the two kinds would reach the wrong group.
            grupos[i].pai = m_offsetNivel[size_t(nivel - 1)] + int(pai);
            if (!temFilhos[pai]) {
                temFilhos[pai] = 1;
                pais[pai].filhoInicio = int(i);
            }
            pais[pai].filhoFim = int(i) + 1;
        }
    }
}

int TGridDataController::totalGrupos() const
{
    int total = 0;
    for (const auto& nivel : m_niveis)
        total += int(nivel.size());
    return total;
}

int TGridDataController::nivelDoGrupo(int group) const
{
    // The offsets rise with the level, so the deepest one not above the number wins. With offsets
    // {0, 3}, group 2 is on level 0 and group 3 on level 1.
    for (int nivel = int(m_offsetNivel.size()) - 1; nivel >= 0; --nivel)
        if (group >= m_offsetNivel[size_t(nivel)])
            return nivel;
    return 0;
}

const TGridDataController::TGrupo& TGridDataController::grupo(int group) const
{
    // There is no range check and no garantirLayout here, because the rebuild itself uses this
    // method. Callers must pass a number from 0 to totalGrupos() - 1 of the current layout.
    const int nivel = nivelDoGrupo(group);
    return m_niveis[size_t(nivel)][size_t(group - m_offsetNivel[size_t(nivel)])];
}

TGridDataController::TGrupo& TGridDataController::grupo(int group)
{
    const int nivel = nivelDoGrupo(group);
    return m_niveis[size_t(nivel)][size_t(group - m_offsetNivel[size_t(nivel)])];
}

int TGridDataController::GroupCount() const
{
    garantirLayout();
    return totalGrupos();
}

int TGridDataController::GroupLevel(int group) const
{
    garantirLayout();
    return nivelDoGrupo(group);
}

std::pair<int, int> TGridDataController::GroupPositions(int group) const
{
    garantirLayout();
    const TGrupo& g = grupo(group);
    return {g.inicio, g.fim};
}

std::vector<QVariant> TGridDataController::caminhoGrupo(int group) const
{
    std::vector<QVariant> caminho;
    // Climbs from the group to its outermost ancestor and inserts at the front, so the path reads
    // from the outside in, the order acharGrupo follows.
    for (int g = group; g >= 0; g = grupo(g).pai)
        caminho.insert(caminho.begin(), grupo(g).valor);
    return caminho;
}

int TGridDataController::acharGrupo(const std::vector<QVariant>& caminho) const
{
    // A path shorter than the grouping finds a group on an outer level. A longer one, as after a
    // grouping column was taken away, finds nothing.
    if (m_niveis.empty() || caminho.empty() || caminho.size() > m_niveis.size())
        return -1;
    int inicio = 0, fim = int(m_niveis[0].size()), achado = -1;
    for (size_t nivel = 0; nivel < caminho.size(); ++nivel) {
        achado = -1;
        for (int i = inicio; i < fim; ++i)
            if (TGridValores::Comparar(m_niveis[nivel][size_t(i)].valor, caminho[nivel], ComparadorTexto()) == 0) {
                achado = i;
                break;
            }
        if (achado < 0)
            return -1;
        // Narrows the search to the children of the match, so the same year under another city is
        // not taken by mistake.
        inicio = m_niveis[nivel][size_t(achado)].filhoInicio;
        fim = m_niveis[nivel][size_t(achado)].filhoFim;
    }
    return m_offsetNivel[caminho.size() - 1] + achado;
}

void TGridDataController::reconstruirSegmentos() const
{
    // Comes before the flag is read, because a rebuild of the layout marks the segments stale as
    // well.
    garantirLayout();
    if (!m_segmentosSujos)
        return;
    m_segmentosSujos = false;
    m_segmentos.clear();
    int linha = 0;
    if (m_niveis.empty()) {
        const int n = PositionCount();
        if (n > 0)
            m_segmentos.push_back({0, -1, 0, n});
        m_rowCount = n;
        return;
    }
    const int ultimo = int(m_niveis.size()) - 1;
    // Each shown group adds a one-row segment, and an open innermost group adds a run of its
    // records. For groups of 3 and 2 records with only the first open, the segments start at rows
    // 0, 1 and 4, and the row count is 5.
    std::function<void(int, int)> emitir = [&](int nivel, int indice) {
        const TGrupo& g = m_niveis[size_t(nivel)][size_t(indice)];
        m_segmentos.push_back({linha, m_offsetNivel[size_t(nivel)] + indice, g.inicio, 1});
        ++linha;
        if (!g.expandido)
            return;
        if (nivel == ultimo) {
            m_segmentos.push_back({linha, -1, g.inicio, g.fim - g.inicio});
            linha += g.fim - g.inicio;
        } else {
            for (int f = g.filhoInicio; f < g.filhoFim; ++f)
                emitir(nivel + 1, f);
        }
    };
    for (int i = 0; i < int(m_niveis[0].size()); ++i)
        emitir(0, i);
    m_rowCount = linha;
}

int TGridDataController::PositionCount() const
{
    garantirLayout();
    return m_identidade ? m_quantidadeIdentidade : int(m_ordem.size());
}

int TGridDataController::RecordAtPosition(int position) const
{
    garantirLayout();
    if (position < 0 || position >= PositionCount())
        return -1;
    return m_identidade ? position : m_ordem[size_t(position)];
}

void TGridDataController::garantirPosicoes() const
{
    garantirLayout();
    if (m_posicoesValidas || m_identidade)
        return;
    // The inverse of m_ordem, with -1 for records outside the layout: for 3 records and the order
    // {2, 0} it is {1, -1, 0}. It is built on first need, and the identity layout does without it.
    m_posicoes.assign(size_t(RecordCount()), -1);
    for (size_t p = 0; p < m_ordem.size(); ++p)
        if (m_ordem[p] >= 0 && m_ordem[p] < int(m_posicoes.size()))
            m_posicoes[size_t(m_ordem[p])] = int(p);
    m_posicoesValidas = true;
}

int TGridDataController::posicaoDoRegistro(int record) const
{
    garantirPosicoes();
    if (m_identidade)
        return record >= 0 && record < m_quantidadeIdentidade ? record : -1;
    return record >= 0 && record < int(m_posicoes.size()) ? m_posicoes[size_t(record)] : -1;
}

int TGridDataController::grupoFolhaDaPosicao(int position) const
{
    if (m_niveis.empty())
        return -1;
    const auto& folhas = m_niveis.back();
    // Finds the last innermost group starting at or before the position. No end check is made,
    // since these groups leave no gaps; the caller must pass a position that exists.
    auto it = std::upper_bound(folhas.begin(), folhas.end(), position,
                               [](int p, const TGrupo& g) { return p < g.inicio; });
    if (it == folhas.begin())
        return -1;
    return m_offsetNivel.back() + int(std::prev(it) - folhas.begin());
}

int TGridDataController::GroupAtPosition(int position, int level) const
{
    garantirLayout();
    if (level < 0 || level >= int(m_niveis.size()))
        return -1;
    const auto& grupos = m_niveis[size_t(level)];
    auto it = std::upper_bound(grupos.begin(), grupos.end(), position, [](int p, const TGrupo& g) { return p < g.inicio; });
    if (it == grupos.begin())
        return -1;
    --it;
    // Here the end is checked, because a position past the last record would otherwise be credited
    // to the last group.
    return position < it->fim ? m_offsetNivel[size_t(level)] + int(it - grupos.begin()) : -1;
}

int TGridDataController::linhaDaPosicao(int position) const
{
    reconstruirSegmentos();
    if (position < 0 || m_segmentos.empty())
        return -1;
    // A group's segment and the records below it start at the same position, and upper_bound lands
    // after the last of them, so an open group yields its record run. With starts {0, 0, 3} and
    // the second group collapsed, position 1 is row 2, while position 4 meets a group segment and
    // gives -1.
    auto it = std::upper_bound(m_segmentos.begin(), m_segmentos.end(), position,
                               [](int p, const TSegmento& s) { return p < s.posicao; });
    if (it == m_segmentos.begin())
        return -1;
    const TSegmento& s = *std::prev(it);
    if (s.grupo >= 0 || position >= s.posicao + s.quantidade)
        return -1;
    return s.linha + (position - s.posicao);
}

int TGridDataController::RowCount() const
{
    reconstruirSegmentos();
    return m_rowCount;
}

TGridRowInfo TGridDataController::Row(int rowIndex) const
{
    reconstruirSegmentos();
    TGridRowInfo info;
    if (rowIndex < 0 || rowIndex >= m_rowCount)
        return info;
    // The first segment starts at row 0 and none is empty, so for a valid row there is always a
    // segment before the one found.
    auto it = std::upper_bound(m_segmentos.begin(), m_segmentos.end(), rowIndex,
                               [](int r, const TSegmento& s) { return r < s.linha; });
    const TSegmento& s = *std::prev(it);
    info.Index = rowIndex;
    if (s.grupo >= 0) {
        info.Group = s.grupo;
        info.Level = nivelDoGrupo(s.grupo);
        // A group row reports the first record of its range. GroupValue and GroupDisplayText rely
        // on it to read the value and text of the group.
        info.RecordIndex = RecordAtPosition(s.posicao);
    } else {
        info.Level = int(m_niveis.size());
        info.RecordIndex = RecordAtPosition(s.posicao + (rowIndex - s.linha));
    }
    return info;
}

int TGridDataController::GetRowIndexByGroup(int group) const
{
    reconstruirSegmentos();
    // A hidden group has no segment, so the result is -1. The argument must not be negative,
    // because record runs carry -1 as their group and would match.
    for (const TSegmento& s : m_segmentos)
        if (s.grupo == group)
            return s.linha;
    return -1;
}

void TGridDataController::expandirCaminho(int group)
{
    bool mudou = false;
    for (int g = group; g >= 0; g = grupo(g).pai) {
        // Opens the group itself and all its ancestors, and signals only if one of them was
        // closed.
        mudou |= !grupo(g).expandido;
        grupo(g).expandido = true;
    }
    if (mudou) {
        m_segmentosSujos = true;
        notificar(gcLayout);
    }
}

int TGridDataController::GetRowIndexByRecordIndex(int record, bool makeVisible)
{
    const int pos = posicaoDoRegistro(record);
    if (pos < 0)
        return -1;
    int linha = linhaDaPosicao(pos);
    // Groups are the one thing that can hide a record that has a position. After opening them the
    // row must be looked up again, since the rows below have moved.
    if (linha < 0 && makeVisible && !m_niveis.empty()) {
        expandirCaminho(grupoFolhaDaPosicao(pos));
        linha = linhaDaPosicao(pos);
    }
    return linha;
}

bool TGridDataController::Expanded(int rowIndex) const
{
    const TGridRowInfo r = Row(rowIndex);
    if (!r.IsGroup())
        return false;
    return grupo(r.Group).expandido;
}

void TGridDataController::ChangeExpanding(int rowIndex, bool expanded, bool recursive)
{
    const TGridRowInfo r = Row(rowIndex);
    if (!r.IsGroup())
        return;
    std::function<void(int, int)> marcar = [&](int nivel, int indice) {
        TGrupo& g = m_niveis[size_t(nivel)][size_t(indice)];
        // Without recursive, inner groups keep their own state and come back as they were when the
        // outer one is opened again.
        g.expandido = expanded;
        if (recursive && nivel + 1 < int(m_niveis.size()))
            for (int f = g.filhoInicio; f < g.filhoFim; ++f)
                marcar(nivel + 1, f);
    };
    marcar(r.Level, r.Group - m_offsetNivel[size_t(r.Level)]);
    // The segments must be marked stale before the two calls below, which ask for visible rows and
    // would otherwise see the state before the change.
    m_segmentosSujos = true;
    normalizarFoco();
    deselecionarOcultos();
    notificar(gcLayout | gcFocus | gcSelection);
}

void TGridDataController::FullExpand()
{
    garantirLayout();
    for (auto& nivel : m_niveis)
        for (TGrupo& g : nivel)
            g.expandido = true;
    // Expanding hides nothing, so focus and selection need no repair here, unlike in FullCollapse.
    m_segmentosSujos = true;
    notificar(gcLayout);
}

void TGridDataController::FullCollapse()
{
    garantirLayout();
    for (auto& nivel : m_niveis)
        for (TGrupo& g : nivel)
            g.expandido = false;
    m_segmentosSujos = true;
    normalizarFoco();
    deselecionarOcultos();
    notificar(gcLayout | gcFocus | gcSelection);
}

std::vector<int> TGridDataController::GroupRecordIndexes(int rowIndex) const
{
    const TGridRowInfo r = Row(rowIndex);
    if (!r.Valid())
        return {};
    if (!r.IsGroup())
        return {r.RecordIndex};
    // The range of an outer group spans all its inner ones, and it does not matter whether the
    // group is open.
    const auto [inicio, fim] = GroupPositions(r.Group);
    std::vector<int> registros;
    registros.reserve(size_t(fim - inicio));
    for (int p = inicio; p < fim; ++p)
        registros.push_back(RecordAtPosition(p));
    return registros;
}

int TGridDataController::GroupRecordCount(int rowIndex) const
{
    const TGridRowInfo r = Row(rowIndex);
    if (!r.Valid())
        return 0;
    if (!r.IsGroup())
        return 1;
    const auto [inicio, fim] = GroupPositions(r.Group);
    return fim - inicio;
}

TGridColumn* TGridDataController::GroupColumn(int level) const
{
    garantirLayout();
    return level >= 0 && level < int(m_colunasGrupo.size()) ? m_colunasGrupo[size_t(level)] : nullptr;
}

QVariant TGridDataController::GroupValue(int rowIndex) const
{
    const TGridRowInfo r = Row(rowIndex);
    return r.IsGroup() ? Value(r.RecordIndex, GroupColumn(r.Level)) : QVariant();
}

QString TGridDataController::GroupDisplayText(int rowIndex) const
{
    const TGridRowInfo r = Row(rowIndex);
    return r.IsGroup() ? DisplayText(r.RecordIndex, GroupColumn(r.Level)) : QString();
}

// ---- focus ----------------------------------------------------------------------------------------

void TGridDataController::normalizarFoco()
{
    // With a stale layout there is nothing reliable to check against; reconstruirLayout calls this
    // again when it has finished.
    if (m_layoutSujo)
        return;
    if (m_focoGrupo >= 0) {
        // A group under a collapsed one hands the focus to the nearest visible group above it.
        for (int g = m_focoGrupo; g >= 0; g = grupo(g).pai)
            if (GetRowIndexByGroup(g) >= 0) {
                m_focoGrupo = g;
                return;
            }
        m_focoGrupo = -1;
        return;
    }
    if (m_focoRegistro < 0)
        return;
    const int pos = posicaoDoRegistro(m_focoRegistro);
    if (pos < 0) {
        // Filtered out: the first row takes the focus.
        const TGridRowInfo primeira = Row(0);
        // The first row may be a group, and then the group takes the focus. If no row is left,
        // both end at -1.
        m_focoRegistro = primeira.IsData() ? primeira.RecordIndex : -1;
        m_focoGrupo = primeira.IsGroup() ? primeira.Group : -1;
        return;
    }
    if (linhaDaPosicao(pos) >= 0)
        return;
    for (int g = grupoFolhaDaPosicao(pos); g >= 0; g = grupo(g).pai)
        if (GetRowIndexByGroup(g) >= 0) {
            // The record sits in a collapsed group, so the innermost visible group above it takes
            // the focus. The dataset's cursor stays on the record.
            m_focoGrupo = g;
            m_focoRegistro = -1;
            return;
        }
}

int TGridDataController::FocusedRowIndex() const
{
    garantirLayout();
    // A focused group takes precedence over m_focoRegistro, so the record number is looked at only
    // when no group has the focus.
    if (m_focoGrupo >= 0)
        return GetRowIndexByGroup(m_focoGrupo);
    if (m_focoRegistro < 0)
        return -1;
    return linhaDaPosicao(posicaoDoRegistro(m_focoRegistro));
}

int TGridDataController::FocusedRecordIndex() const
{
    garantirLayout();
    return m_focoGrupo >= 0 ? -1 : m_focoRegistro;
}

void TGridDataController::SetFocusedRowIndex(int rowIndex)
{
    const int anterior = FocusedRowIndex();
    const TGridRowInfo r = Row(rowIndex);
    if (!r.Valid()) {
        m_focoGrupo = -1;
        m_focoRegistro = -1;
    } else if (r.IsGroup()) {
        m_focoGrupo = r.Group;
        m_focoRegistro = -1;
    } else {
        // The dataset follows first: a pending edit posts there, and a refusal keeps the focus.
        if (m_model && m_model->currentRow() != r.RecordIndex) {
            // Tells aoMoverCursor to ignore the signal this move causes, since the focus is set
            // below.
            m_movendoCursor = true;
            try {
                m_model->setCurrentRow(r.RecordIndex);
            } catch (...) {
                // The flag has to fall on failure as well, or every later cursor move would be
                // ignored. The focus has not been touched yet, so it remains on the old row.
                m_movendoCursor = false;
                throw;
            }
            m_movendoCursor = false;
        }
        m_focoGrupo = -1;
        m_focoRegistro = r.RecordIndex;
    }
    if (anterior != FocusedRowIndex())
        notificar(gcFocus);
}

void TGridDataController::SetFocusedRecordIndex(int record)
{
    // Opens the groups around the record if needed. A record outside the layout leaves the focus
    // as it was.
    const int linha = GetRowIndexByRecordIndex(record, true);
    if (linha >= 0)
        SetFocusedRowIndex(linha);
}

void TGridDataController::GotoFirst()
{
    if (RowCount() == 0)
        return;
    // The focus moves first: if the dataset refuses and throws, the selection has not been
    // changed.
    SetFocusedRowIndex(0);
    ClearSelection();
    ChangeRowSelection(0, true);
}

void TGridDataController::GotoLast()
{
    if (RowCount() == 0)
        return;
    SetFocusedRowIndex(RowCount() - 1);
    ClearSelection();
    // RowCount is asked again because moving the focus can post an edit, which may change the
    // number of rows.
    ChangeRowSelection(RowCount() - 1, true);
}

// ---- selection ----------------------------------------------------------------------------------

int TGridDataController::SelectedRowCount() const
{
    // A pending rebuild can deselect rows that are no longer shown, so the counters are read only
    // after it.
    garantirLayout();
    return m_selecionados + m_gruposSelecionados;
}

int TGridDataController::SelectedRecordCount() const
{
    garantirLayout();
    return m_selecionados;
}

bool TGridDataController::IsRecordSelected(int record) const
{
    garantirLayout();
    return record >= 0 && record < int(m_selecao.size()) && m_selecao[size_t(record)];
}

bool TGridDataController::IsRowSelected(int rowIndex) const
{
    const TGridRowInfo r = Row(rowIndex);
    if (!r.Valid())
        return false;
    if (r.IsGroup())
        return r.Group < int(m_selecaoGrupos.size()) && m_selecaoGrupos[size_t(r.Group)];
    return IsRecordSelected(r.RecordIndex);
}

void TGridDataController::ChangeRecordSelection(int record, bool selected)
{
    // Returning when nothing changes keeps m_selecionados equal to the number of set flags and
    // avoids empty signals.
    if (record < 0 || record >= int(m_selecao.size()) || bool(m_selecao[size_t(record)]) == selected)
        return;
    m_selecao[size_t(record)] = selected;
    m_selecionados += selected ? 1 : -1;
    notificar(gcSelection);
}

void TGridDataController::ChangeRowSelection(int rowIndex, bool selected)
{
    const TGridRowInfo r = Row(rowIndex);
    if (!r.Valid())
        return;
    if (!r.IsGroup()) {
        ChangeRecordSelection(r.RecordIndex, selected);
        return;
    }
    // Group flags are sized on the first selection of a group after a rebuild. Until then the
    // vector is empty, which IsRowSelected reads as not selected.
    if (int(m_selecaoGrupos.size()) < GroupCount())
        m_selecaoGrupos.resize(size_t(GroupCount()), 0);
    if (bool(m_selecaoGrupos[size_t(r.Group)]) == selected)
        return;
    m_selecaoGrupos[size_t(r.Group)] = selected;
    m_gruposSelecionados += selected ? 1 : -1;
    notificar(gcSelection);
}

void TGridDataController::SelectRows(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    // The ends may come in either order and beyond the grid: 5 and -3 select rows 0 to 5. Rows
    // already selected elsewhere stay selected.
    first = std::max(first, 0);
    last = std::min(last, RowCount() - 1);
    BeginUpdate();
    for (int i = first; i <= last; ++i)
        ChangeRowSelection(i, true);
    EndUpdate();
}

void TGridDataController::SelectAll()
{
    // The lock merges the changes of all rows into one signal. Visible rows alone are taken, so
    // records in collapsed groups are not selected.
    BeginUpdate();
    const int n = RowCount();
    for (int i = 0; i < n; ++i)
        ChangeRowSelection(i, true);
    EndUpdate();
}

void TGridDataController::ClearSelection()
{
    if (SelectedRowCount() == 0)
        return;
    std::fill(m_selecao.begin(), m_selecao.end(), uint8_t(0));
    std::fill(m_selecaoGrupos.begin(), m_selecaoGrupos.end(), uint8_t(0));
    m_selecionados = 0;
    m_gruposSelecionados = 0;
    notificar(gcSelection);
}

void TGridDataController::ForEachSelectedRecord(const std::function<void(int)>& f) const
{
    if (m_selecionados == 0)
        return;
    // Walks positions instead of the flags, so f receives the records in display order and those
    // outside the layout are passed over.
    const int n = PositionCount();
    for (int p = 0; p < n; ++p) {
        const int r = RecordAtPosition(p);
        if (IsRecordSelected(r))
            f(r);
    }
}

std::vector<int> TGridDataController::SelectedRecordIndexes() const
{
    std::vector<int> r;
    r.reserve(size_t(m_selecionados));
    ForEachSelectedRecord([&](int record) { r.push_back(record); });
    return r;
}

std::vector<int> TGridDataController::SelectedRowIndexes() const
{
    std::vector<int> linhas;
    if (SelectedRowCount() == 0)
        return linhas;
    const int n = RowCount();
    // Selected records that are shown, and the selected group rows, in row order.
    if (m_gruposSelecionados == 0) {
        // With no group row selected it is enough to visit the selected records and translate each
        // to its row.
        ForEachSelectedRecord([&](int record) {
            const int linha = linhaDaPosicao(posicaoDoRegistro(record));
            if (linha >= 0)
                linhas.push_back(linha);
        });
        std::sort(linhas.begin(), linhas.end());
        return linhas;
    }
    // A selected group row cannot be reached through the records, so every visible row is tested
    // instead.
    for (int i = 0; i < n; ++i)
        if (IsRowSelected(i))
            linhas.push_back(i);
    return linhas;
}

// ---- filter values --------------------------------------------------------------------------------

std::vector<std::pair<QVariant, QString>> TGridDataController::FilterValues(const TGridColumn* column) const
{
    std::vector<std::pair<QVariant, QString>> valores;
    if (!column || !m_dataSet || !m_dataSet->Active())
        return valores;
    QHash<QString, size_t> vistos;
    bool nulo = false;
    const int total = RecordCount();
    // With conditions on city and year, the list for the city column holds all cities found in the
    // chosen years, not just the cities already picked.
    const std::vector<const TGridColumn*> colunas = colunasDoFiltro(column);
    auto considerar = [&](int r) {
        if (!passaFiltro(r, colunas))
            return;
        const QVariant v = Value(r, column);
        if (isNullValue(v)) {
            // Nulls are only noted here and added once at the end, so they stay out of the
            // comparisons below.
            nulo = true;
            return;
        }
        const QString chave = TGridValores::Chave(v);
        if (!vistos.contains(chave)) {
            vistos.insert(chave, valores.size());
            // The text shown for a value is that of the first record holding it, even if a handler
            // gives other records with the same value a different text.
            valores.emplace_back(v, DisplayText(r, column));
        }
    };
    if (m_subset) {
        for (int r : *m_subset)
            considerar(r);
    } else {
        for (int r = 0; r < total; ++r)
            considerar(r);
    }
    const TGridComparadorTexto& textos = ComparadorTexto();
    std::stable_sort(valores.begin(), valores.end(), [&](const auto& a, const auto& b) {
        return TGridValores::Comparar(a.first, b.first, textos) < 0;
    });
    if (nulo)
        valores.insert(valores.begin(), {QVariant(), QString()});
    return valores;
}
