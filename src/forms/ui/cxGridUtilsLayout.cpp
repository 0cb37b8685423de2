// Where grid layouts live and how they are written and read back.

#include "forms/ui/cxGridUtils.h"

#include "data/DataSetHelper.h"
#include "data/FileUtils.h"
#include "data/ParamManager.h"
#include "data/RecursiveEnumerator.h"
#include "data/ZinvoLib.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridCardView.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/PivotGridField.h"
#include "forms/cxIniFileReaderZinvo.h"
#include "forms/cxIniFileWriter.h"
#include "forms/ui/Frame.h"
#include "forms/ui/PivotGrid.h"

#include <QDir>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// A name as the platform gives it: the object's, else the class's without its leading "T".
QString nomeDe(const QObject* o)
{
    // Without an object name, "TGrid" gives "Grid", while "Tabela" stays whole because its second
    // letter is not a capital. These names go into file names and layout keys, so a change here
    // cuts the link to layouts already saved.
    if (!o->objectName().isEmpty())
        return o->objectName();
    QString classe = QString::fromLatin1(o->metaObject()->className());
    if (classe.size() > 1 && classe.startsWith(u'T') && classe[1].isUpper())
        classe.remove(0, 1);
    return classe;
}

// No part of a layout's name may leave the layouts' folder.
QString parteSegura(QString parte)
{
    parte.replace(u'/', u'_');
    parte.replace(u'\\', u'_');
    return parte;
}

// Null for any other kind of component as well as for a grid without a dataset;
// ObterNomeArquivoIni then uses "v1" in place of the hash.
const TDataSet* dataSetDe(QObject* component)
{
    if (auto* view = qobject_cast<TGridTableView*>(component))
        return view->DataController()->DataSet();
    if (auto* pivot = qobject_cast<TPivotGrid*>(component))
        return pivot->DataSet();
    return nullptr;
}

// ---- table views ----------------------------------------------------------------------------------

QString textoOrdem(TGridSortOrder o)
{
    // These words are what the layout files contain, and ordemDoTexto must know each of them.
    // Renaming one makes stored sorts read as none.
    switch (o) {
    case soAscending: return u"soAscending"_s;
    case soDescending: return u"soDescending"_s;
    default: return u"soNone"_s;
    }
}

TGridSortOrder ordemDoTexto(const QString& t)
{
    if (t == u"soAscending")
        return soAscending;
    if (t == u"soDescending")
        return soDescending;
    // A missing or unknown word counts as no sort.
    return soNone;
}

QString textoAlinhamento(Qt::Alignment a)
{
    // The horizontal part alone is stored. alinhamentoDoTexto always adds vertical centring, so
    // another vertical alignment does not survive a store and restore.
    if (a & Qt::AlignRight)
        return u"taRightJustify"_s;
    if (a & Qt::AlignHCenter)
        return u"taCenter"_s;
    return u"taLeftJustify"_s;
}

Qt::Alignment alinhamentoDoTexto(const QString& t)
{
    if (t == u"taRightJustify")
        return Qt::AlignRight | Qt::AlignVCenter;
    if (t == u"taCenter")
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString textoSumario(TGridSummaryKind k)
{
    // The position in the list is the enum's value, so both must keep the same order. The clamp
    // keeps a value outside 0 to 5 within the list: 7 would be written as "skAverage".
    static const char* nomes[] = {"skNone", "skSum", "skMin", "skMax", "skCount", "skAverage"};
    return QString::fromLatin1(nomes[std::clamp(int(k), 0, 5)]);
}

std::optional<TGridSummaryKind> sumarioDoTexto(const QString& t)
{
    // Searches through textoSumario itself, so the two directions cannot drift apart. An unknown
    // word gives no kind, which is different from skNone and makes the reader skip the item.
    for (int k = skNone; k <= skAverage; ++k)
        if (textoSumario(TGridSummaryKind(k)) == t)
            return TGridSummaryKind(k);
    return std::nullopt;
}

QString textoBool(bool v) { return v ? u"True"_s : u"False"_s; }
// Anything but the two words gives padrao. Callers pass the current setting, so a damaged entry
// changes nothing.
bool boolDoTexto(const QString& t, bool padrao)
{
    if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    return padrao;
}
// The whole text has to be a number: "12" gives 12, while "12a" or an empty text gives padrao.
int inteiroDoTexto(const QString& t, int padrao)
{
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : padrao;
}

QString nomeView(TGridTableView* view, const QString& viewName)
{
    // Root of the object names in the file. Storing and restoring must use the same ViewName, or
    // restaurarView finds no root and leaves the view alone.
    if (!viewName.isEmpty())
        return viewName;
    return nomeDe(view);
}

// The name a column is stored under (columns made from fields are named; others by field).
QString nomeColuna(TGridTableView* view, TGridColumn* c)
{
    if (!c->objectName().isEmpty())
        return c->objectName();
    // Builds the same name CriarColunas gives, so a column without an object name shares its key
    // with one created from the same field. A column with neither name nor field gets an empty key
    // and is not stored.
    if (!c->FieldName().isEmpty())
        return view->objectName() + c->FieldName();
    return {};
}

void gravarView(TGridTableView* view, const QString& viewName)
{
    const QString arquivo = ObterNomeArquivoIni(view);
    if (arquivo.isEmpty())
        return;
    TcxIniFileWriter w(arquivo);
    const QString raiz = nomeView(view, viewName);
    // The root has no properties; it marks that the file holds this view, and restaurarView stops
    // without it.
    w.WriteObject(raiz, QString::fromLatin1(view->metaObject()->className()), {});
    // The columns that were written, with their keys. Summaries refer to columns by these keys, so
    // the map has to be filled before they are written.
    std::map<TGridColumn*, QString> nomes;
    for (int i = 0; i < view->ColumnCount(); ++i) {
        TGridColumn* c = view->Columns(i);
        const QString nome = nomeColuna(view, c);
        if (nome.isEmpty())
            continue;
        nomes[c] = nome;
        // The alignment is the column's own, else its editor's, else left. Whichever it was,
        // restoring sets it as the column's own.
        QList<QPair<QString, QString>> p{
            {u"Index"_s, QString::number(c->Index())},
            {u"Width"_s, QString::number(c->Width())},
            {u"Visible"_s, textoBool(c->Visible())},
            {u"SortOrder"_s, textoOrdem(c->SortOrder())},
            {u"SortIndex"_s, QString::number(c->SortIndex())},
            {u"GroupIndex"_s, QString::number(c->GroupIndex())},
            {u"AlignmentHorz"_s, textoAlinhamento(c->Alignment().value_or(
                                     c->Properties() ? c->Properties()->Alignment() : Qt::AlignLeft))},
        };
        if (auto* b = qobject_cast<TGridBandedColumn*>(c)) {
            p.append({u"BandIndex"_s, QString::number(b->BandIndex())});
            p.append({u"ColIndex"_s, QString::number(b->ColIndex())});
        }
        w.WriteObject(raiz + u'/' + nome, QString::fromLatin1(c->metaObject()->className()), p);
    }
    TGridSummary& s = view->DataController()->Summary();
    // Numbers the items as they are written, not by their place in the summary. If the second of
    // three belongs to a column without a key, the others become 0 and 1 and the count is 2, so
    // the reader can run from 0 without gaps. An item tied to no column is written with an empty
    // Column.
    auto gravarItens = [&](const QString& grupo, int n, const std::function<TGridSummaryItem*(int)>& item) {
        int gravados = 0;
        for (int i = 0; i < n; ++i) {
            TGridSummaryItem* it = item(i);
            auto nome = it->Column() ? nomes.find(it->Column()) : nomes.end();
            if (it->Column() && nome == nomes.end())
                continue;
            w.WriteObject(raiz + u'/' + grupo + u'/' + QString::number(gravados++), u"TGridSummaryItem"_s,
                          {{u"Column"_s, nome == nomes.end() ? QString() : nome->second},
                           {u"Kind"_s, textoSumario(it->Kind())},
                           {u"Format"_s, it->Format()}});
        }
        return gravados;
    };
    const int rodape = gravarItens(u"Footer"_s, s.FooterSummaryItemCount(), [&](int i) { return s.FooterSummaryItem(i); });
    const int grupo =
        gravarItens(u"Group"_s, s.DefaultGroupSummaryItemCount(), [&](int i) { return s.DefaultGroupSummaryItem(i); });
    // The counts are known after both lists have been written, hence the position of this object.
    // The reader forms the same names from the group name plus "Count".
    w.WriteObject(raiz + u"/Summary"_s, u"TGridSummary"_s,
                  {{u"FooterCount"_s, QString::number(rodape)}, {u"GroupCount"_s, QString::number(grupo)}});
    w.Gravar();
}

void restaurarView(TGridTableView* view, TcxIniFileReader& r, const QString& viewName)
{
    if (!r.Valido())
        return;
    const QString raiz = nomeView(view, viewName);
    // A file that is not valid or knows nothing of this view leaves it exactly as it is.
    if (!r.ObjectExists(raiz))
        return;
    struct TColunaLida
    {
        TGridColumn* coluna;
        QMap<QString, QString> p;
    };
    // lidas has the columns found both in the view and in the file. porNome has each keyed column
    // of the view, since a summary may refer to one the file has no entry for.
    std::vector<TColunaLida> lidas;
    std::map<QString, TGridColumn*> porNome;
    for (int i = 0; i < view->ColumnCount(); ++i) {
        TGridColumn* c = view->Columns(i);
        const QString nome = nomeColuna(view, c);
        if (!nome.isEmpty())
            porNome[nome] = c;
    }
    // Only the columns of the design take part: a name the view lacks is passed over.
    for (const QString& objeto : r.ObjectNames()) {
        if (!objeto.startsWith(raiz + u'/'))
            continue;
        // Cuts the root and the slash, so "V/VNOME" is looked up as "VNOME". Summary entries such
        // as "V/Footer/0" become "Footer/0" and normally match no column.
        auto it = porNome.find(objeto.mid(raiz.size() + 1));
        if (it != porNome.end())
            lidas.push_back({it->second, r.Properties(objeto)});
    }
    view->BeginUpdate();
    // When no column matched, the view keeps its grouping and sort. Otherwise both are emptied
    // first, so that columns the file does not mention cannot mix theirs with the stored ones.
    if (!lidas.empty()) {
        view->ClearGrouping();
        view->ClearSorting(false);
    }
    // Columns are placed from left to right, because moving one shifts those after it. With A
    // stored at 2, B at 0 and C at 1 the order is B, C, A, and no move disturbs a column already
    // in place. Equal positions keep the file's order.
    std::stable_sort(lidas.begin(), lidas.end(), [](const TColunaLida& a, const TColunaLida& b) {
        return inteiroDoTexto(a.p.value(u"Index"_s), 0) < inteiroDoTexto(b.p.value(u"Index"_s), 0);
    });
    for (TColunaLida& l : lidas) {
        TGridColumn* c = l.coluna;
        // Each property is applied if the file has it; the rest keep their present setting. The
        // clamp serves a view that has fewer columns than before: position 9 among 6 columns
        // becomes 5.
        if (l.p.contains(u"Index"_s))
            c->SetIndex(std::clamp(inteiroDoTexto(l.p.value(u"Index"_s), c->Index()), 0, view->ColumnCount() - 1));
        // A stored width below the column's minimum is raised to it.
        if (l.p.contains(u"Width"_s))
            c->SetWidth(std::max(inteiroDoTexto(l.p.value(u"Width"_s), c->Width()), c->MinWidth()));
        if (l.p.contains(u"Visible"_s))
            c->SetVisible(boolDoTexto(l.p.value(u"Visible"_s), c->Visible()));
        if (l.p.contains(u"AlignmentHorz"_s))
            c->SetAlignment(alinhamentoDoTexto(l.p.value(u"AlignmentHorz"_s)));
        if (auto* b = qobject_cast<TGridBandedColumn*>(c)) {
            // The band goes first, since ColIndex counts within a band. A band number the view
            // does not have is ignored and the column stays where it is.
            if (l.p.contains(u"BandIndex"_s)) {
                const int banda = inteiroDoTexto(l.p.value(u"BandIndex"_s), b->BandIndex());
                if (auto* bv = qobject_cast<TGridBandedTableView*>(view); bv && banda >= 0 && banda < bv->BandCount())
                    b->SetBandIndex(banda);
            }
            if (l.p.contains(u"ColIndex"_s))
                b->SetColIndex(inteiroDoTexto(l.p.value(u"ColIndex"_s), b->ColIndex()));
        }
    }
    // The read columns whose value under the key is zero or more, in ascending order; a missing
    // value reads as -1 and drops out. The result points into lidas, which must not grow or be
    // reordered from here on.
    auto porIndice = [&](const QString& chave) {
        std::vector<std::pair<int, TColunaLida*>> r;
        for (TColunaLida& l : lidas) {
            const int i = inteiroDoTexto(l.p.value(chave), -1);
            if (i >= 0)
                r.emplace_back(i, &l);
        }
        std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return r;
    };
    // Ascending, so the outer group level exists before the inner ones are added.
    for (auto& [i, l] : porIndice(u"GroupIndex"_s))
        if (l->coluna->Groupable())
            l->coluna->SetGroupIndex(i);
    // SortIndex is not set directly. The columns are sorted one after another, first the one with
    // the lowest index, and this order of calls carries their rank.
    for (auto& [i, l] : porIndice(u"SortIndex"_s)) {
        const TGridSortOrder ordem = ordemDoTexto(l->p.value(u"SortOrder"_s));
        if (ordem != soNone)
            l->coluna->SetSortOrder(ordem);
    }
    // Group columns without a sort of their own still sort ascending.
    for (TColunaLida& l : lidas)
        if (l.coluna->GroupIndex() >= 0 && l.coluna->SortOrder() == soNone) {
            // Reached by a group column the loop above did not sort, for instance because its
            // SortIndex was missing. A stored direction still counts; otherwise it becomes
            // ascending.
            const TGridSortOrder ordem = ordemDoTexto(l.p.value(u"SortOrder"_s));
            l.coluna->SetSortOrder(ordem == soNone ? soAscending : ordem);
        }

    const QString sumario = raiz + u"/Summary"_s;
    // A file without this object leaves the view's summaries alone. With it both lists are
    // replaced, and a count of 0 empties them.
    if (r.ObjectExists(sumario)) {
        TGridSummary& s = view->DataController()->Summary();
        auto lerItens = [&](const QString& grupo, const std::function<void(TGridColumn*, TGridSummaryKind, QString)>& add) {
            const int n = inteiroDoTexto(r.Properties(sumario).value(grupo + u"Count"_s), 0);
            for (int i = 0; i < n; ++i) {
                const QMap<QString, QString> p = r.Properties(raiz + u'/' + grupo + u'/' + QString::number(i));
                const auto kind = sumarioDoTexto(p.value(u"Kind"_s));
                // Items of an unknown kind, or below of a column the view no longer has, are
                // dropped one by one; the rest still load.
                if (!kind)
                    continue;
                TGridColumn* c = nullptr;
                if (const QString nome = p.value(u"Column"_s); !nome.isEmpty()) {
                    auto it = porNome.find(nome);
                    if (it == porNome.end())
                        continue;
                    // An empty Column leaves c null, which brings back a summary tied to no
                    // column.
                    c = it->second;
                }
                add(c, *kind, p.value(u"Format"_s));
            }
        };
        s.ClearFooterSummaryItems();
        lerItens(u"Footer"_s, [&](TGridColumn* c, TGridSummaryKind k, QString f) { s.AddFooterSummaryItem(c, k, f); });
        s.ClearDefaultGroupSummaryItems();
        lerItens(u"Group"_s, [&](TGridColumn* c, TGridSummaryKind k, QString f) { s.AddDefaultGroupSummaryItem(c, k, f); });
    }
    view->EndUpdate();
}

// ---- pivot grids -----------------------------------------------------------------------------------

QString textoArea(TPivotGridFieldArea a)
{
    switch (a) {
    case faRow: return u"faRow"_s;
    case faColumn: return u"faColumn"_s;
    case faData: return u"faData"_s;
    default: return u"faFilter"_s;
    }
}

std::optional<TPivotGridFieldArea> areaDoTexto(const QString& t)
{
    // Like sumarioDoTexto, searches through the writing function. Without a match the field keeps
    // its area.
    for (TPivotGridFieldArea a : {faRow, faColumn, faData, faFilter})
        if (textoArea(a) == t)
            return a;
    return std::nullopt;
}

void gravarPivot(TPivotGrid* pivot)
{
    const QString arquivo = ObterNomeArquivoIni(pivot);
    TcxIniFileWriter w(arquivo);
    const QString raiz = nomeDe(pivot);
    w.WriteObject(raiz, QString::fromLatin1(pivot->metaObject()->className()), {});
    for (int i = 0; i < pivot->FieldCount(); ++i) {
        TPivotGridField* f = pivot->Fields(i);
        // Fields are stored by object name alone, with no fallback to a field name as table
        // columns have.
        if (f->objectName().isEmpty())
            continue;
        w.WriteObject(raiz + u'/' + f->objectName(), u"TPivotGridField"_s,
                      {{u"Area"_s, textoArea(f->Area())},
                       {u"AreaIndex"_s, QString::number(f->AreaIndex())},
                       {u"Visible"_s, textoBool(f->Visible())},
                       {u"Width"_s, QString::number(f->Width())},
                       {u"SortOrder"_s, textoOrdem(f->SortOrder())},
                       {u"AlignmentHorz"_s, textoAlinhamento(f->Alignment())}});
    }
    w.Gravar();
}

void restaurarPivot(TPivotGrid* pivot, TcxIniFileReader& r)
{
    if (!r.Valido())
        return;
    const QString raiz = nomeDe(pivot);
    if (!r.ObjectExists(raiz))
        return;
    struct TLido
    {
        TPivotGridField* campo;
        QMap<QString, QString> p;
    };
    // Goes through the pivot grid's own fields and looks each one up in the file, so entries for
    // fields that no longer exist are not touched.
    std::vector<TLido> lidos;
    for (int i = 0; i < pivot->FieldCount(); ++i) {
        TPivotGridField* f = pivot->Fields(i);
        const QString objeto = raiz + u'/' + f->objectName();
        if (!f->objectName().isEmpty() && r.ObjectExists(objeto))
            lidos.push_back({f, r.Properties(objeto)});
    }
    pivot->BeginUpdate();
    // Positions are set from lowest to highest across the areas together, so each area fills from
    // its front and a later field does not push an earlier one out of place.
    std::stable_sort(lidos.begin(), lidos.end(), [](const TLido& a, const TLido& b) {
        return inteiroDoTexto(a.p.value(u"AreaIndex"_s), 0) < inteiroDoTexto(b.p.value(u"AreaIndex"_s), 0);
    });
    for (TLido& l : lidos) {
        TPivotGridField* f = l.campo;
        // The area is set before the index, which counts within an area. A field that may not
        // stand in the stored area stays in its own but still takes the stored index.
        if (const auto area = areaDoTexto(l.p.value(u"Area"_s)); area && f->AreaAllowed(*area))
            f->SetArea(*area);
        if (l.p.contains(u"AreaIndex"_s))
            f->SetAreaIndex(inteiroDoTexto(l.p.value(u"AreaIndex"_s), f->AreaIndex()));
        if (l.p.contains(u"Visible"_s))
            f->SetVisible(boolDoTexto(l.p.value(u"Visible"_s), f->Visible()));
        // No field comes back narrower than 20 pixels.
        if (l.p.contains(u"Width"_s))
            f->SetWidth(std::max(inteiroDoTexto(l.p.value(u"Width"_s), f->Width()), 20));
        // Any word but "soDescending" gives ascending, so a restored field is not left without a
        // sort.
        if (l.p.contains(u"SortOrder"_s))
            f->SetSortOrder(ordemDoTexto(l.p.value(u"SortOrder"_s)) == soDescending ? soDescending : soAscending);
        if (l.p.contains(u"AlignmentHorz"_s))
            f->SetAlignment(alinhamentoDoTexto(l.p.value(u"AlignmentHorz"_s)));
    }
    pivot->EndUpdate();
}

// Reads a layout file through the program's reader: a broken file is deleted, a missing or
// unreadable one ignored.
void lerLayout(const QString& arquivo, const std::function<void(TcxIniFileReader&)>& aplicar)
{
    // An empty name means the path could not be worked out. A missing file is the normal case on
    // first use, and the grid keeps its design.
    if (arquivo.isEmpty() || !QFile::exists(arquivo))
        return;
    TFileUtils::TratarErroLeituraArquivo(
        [&] {
            // Reading and applying both run inside the error handler, so an error raised while the
            // layout is applied is treated like one from the file itself.
            TcxIniFileReaderZinvo r(arquivo);
            aplicar(r);
        },
        arquivo);
}

// Writes a layout; a file or folder that cannot be written loses it silently.
void gravarLayout(const std::function<void()>& gravar)
{
    // EFileStreamError is the single type ignored here. Encoding and open errors are turned into
    // it so that they vanish as well, while other exceptions still reach the caller.
    ExecutarIgnorandoExcecao<EFileStreamError>([&] {
        try {
            gravar();
        } catch (const EFileStreamError&) {
            throw;
        } catch (const EEncodingError& e) {
            throw EFileStreamError(e.message());
        } catch (const EFOpenError& e) {
            throw EFileStreamError(e.message());
        }
    });
}

} // namespace

QString ParamPrefixoArquivosIni() { return u"PrefixoArquivosIni"_s; }

void RegistrarParametrosGrids(TParamManager& Params)
{
    // The default is empty, so file names begin with the form's part until the program sets a
    // prefix.
    Params.RegisterParam(ParamPrefixoArquivosIni(), QString(), TParamSystemScope::ssGlobal,
                         TParamPersistenceScope::psSession);
}

QString ObterNomeArquivoIni(QObject* Component)
{
    if (!Component)
        return {};
    QString chave;
    // The hash of the visible fields is part of the name, so a dataset with other fields looks for
    // another file and an old layout is not forced onto it.
    if (const TDataSet* ds = dataSetDe(Component))
        chave = TDataSetHelper::HashCamposVisiveis(*ds);

    TParamManager& params = GetParamManager();
    QString pasta;
    try {
        // The name is appended directly, so AppDataFolder has to end with its separator. A failure
        // here becomes an EFileStreamError, the type that storing and restoring both ignore.
        pasta = params.AppDataFolder() + u"Grids"_s;
    } catch (const Exception& e) {
        throw EFileStreamError(e.message());
    }
    // Also succeeds when the folder is already there.
    QDir().mkpath(pasta);

    QString parteForm;
    QObject* form = GetOwnerForm(Component);
    if (form)
        parteForm = nomeDe(form);
    // A grid on a frame keeps one layout per frame of the form.
    for (QObject* o = Component->parent(); o && o != form; o = o->parent())
        if (qobject_cast<TFrame*>(o)) {
            // The walk goes outward from the component and stops at the first frame, so for nested
            // frames the innermost one names the layout.
            parteForm += u'_' + nomeDe(o);
            break;
        }

    const QString prefixo = params.ValorOuPadrao(ParamPrefixoArquivosIni()).toString();
    const QString versao = chave.isEmpty() ? u"v1"_s : chave;
    // With no prefix, form "Vendas", frame "Itens", component "View" and no dataset, the file is
    // "Vendas_Itens_View_v1.ini". Passing the parts in one arg call fills the places in a single
    // pass, so a "%1" inside a name is not replaced again.
    return u"%1/%2%3_%4_%5.ini"_s.arg(pasta, parteSegura(prefixo), parteSegura(parteForm),
                                      parteSegura(nomeDe(Component)), versao);
}

void StoreToIniFile(TGridTableView* View, const QString& ViewName)
{
    // Only table views keep a layout.
    if (qobject_cast<TGridCardView*>(View))
        return;
    // The file name is worked out inside gravarView, so a failure to find the folder is ignored
    // together with the write errors.
    gravarLayout([&] { gravarView(View, ViewName); });
}

void StoreToIniFile(TPivotGrid* PivotGrid)
{
    gravarLayout([&] { gravarPivot(PivotGrid); });
}

void RestoreFromIniFile(TGridTableView* View, const QString& ViewName)
{
    // Matches StoreToIniFile, which writes nothing for card views.
    if (qobject_cast<TGridCardView*>(View))
        return;
    QString arquivo;
    // If the folder cannot be determined, arquivo stays empty and lerLayout returns at once.
    ExecutarIgnorandoExcecao<EFileStreamError>([&] { arquivo = ObterNomeArquivoIni(View); });
    lerLayout(arquivo, [&](TcxIniFileReader& r) { restaurarView(View, r, ViewName); });
}

void RestoreFromIniFile(TPivotGrid* PivotGrid)
{
    QString arquivo;
    // Handled as for table views: on failure the name stays empty and the pivot grid keeps its
    // present layout.
    ExecutarIgnorandoExcecao<EFileStreamError>([&] { arquivo = ObterNomeArquivoIni(PivotGrid); });
    lerLayout(arquivo, [&](TcxIniFileReader& r) { restaurarPivot(PivotGrid, r); });
}
