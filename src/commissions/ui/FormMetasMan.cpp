/*
 * Edits one year of goals through a year combo and twelve currency edits bound to the dataset.
 * While January changes, its value is copied to the months that FSegueJaneiro marks; the marks are
 * set when an edit or insert starts and dropped month by month as the user types. Before saving,
 * the year is checked against a private copy of the goals, which SetDataSet takes from the data
 * module.
 */
#include "commissions/ui/FormMetasMan.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "platform/Field.h"
#include "sales/DmFuncaoPessoa.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

const char* const NomesMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                    "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

} // namespace

TFormMetasMan::TFormMetasMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Metas"_s);
    SetMostrarExcluirRestaurar(false);
    cxPageControl()->tabBar()->hide();
    QWidget* area = dxLayoutControlDetalhes();
    FComboAno = new QComboBox(area);
    FComboAno->setObjectName(u"ComboAno"_s);
    FComboAno->addItems(Anos(QDate::currentDate().year()));
    FComboAno->setMaximumWidth(Escalar(100));
    LayoutDetalhes()->addRow(u"Ano:"_s, FComboAno);
    auto* semestres = new QHBoxLayout;
    for (int s = 0; s < 2; ++s) {
        auto* grupo = new QGroupBox(s == 0 ? u"1º Semestre"_s : u"2º Semestre"_s, area);
        grupo->setObjectName(s == 0 ? u"GrupoSemestre1"_s : u"GrupoSemestre2"_s);
        auto* l = new QFormLayout(grupo);
        // The first half-year covers m = 0 to 5 and the second 6 to 11; the object names count
        // from 1, so m = 6 is EditMes07 under "Julho".
        for (int m = s * 6; m < s * 6 + 6; ++m) {
            FEditMes[m] = new TCurrencyEdit(grupo);
            FEditMes[m]->setObjectName(u"EditMes%1"_s.arg(m + 1, 2, 10, QChar(u'0')));
            TConfiguradorEdit::Moeda(FEditMes[m]);
            FEditMes[m]->setMaximumWidth(Escalar(140));
            l->addRow(QString::fromUtf8(NomesMeses[m]) + u':', FEditMes[m]);
        }
        semestres->addWidget(grupo);
    }
    LayoutDetalhes()->addRow(semestres);
    resize(Escalar(520), Escalar(340));
}

TFormMetasMan::~TFormMetasMan() = default;

// For 2025 the list runs from 2024 to 2029.
QStringList TFormMetasMan::Anos(int AnoAtual)
{
    QStringList r;
    for (int ano = AnoAtual - 1; ano <= AnoAtual + 4; ++ano)
        r << QString::number(ano);
    return r;
}

void TFormMetasMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // The combo's binding tells whether this was done before: a second call must not bind the
    // edits or connect their signals twice. The copy of the goals is still taken again below.
    if (!TDataBinding::De(FComboAno)) {
        new TDataBinding(FComboAno, DataSource(), u"ANO"_s);
        for (int m = 0; m < 12; ++m)
            new TDataBinding(FEditMes[m], DataSource(), u"MES_%1"_s.arg(m + 1, 2, 10, QChar(u'0')));
        // After the binding has written January.
        connect(FEditMes[0], &TCurrencyEdit::valueChanged, this, [this] { janeiroDigitado(); });
        // textEdited comes from the user's typing and not from text set by code, so a value copied
        // from January does not end the month's following.
        for (int m = 1; m < 12; ++m)
            connect(FEditMes[m], &QLineEdit::textEdited, this, [this, m] { FSegueJaneiro[m] = false; });
    }
    copiarMetas();
}

// A month follows when its field is null; a stored zero is a value and stays as it is. Index 0,
// January itself, is not used, and without a dataset no month follows.
void TFormMetasMan::seguirJaneiro()
{
    TQueryDataSet* ds = DataSet();
    for (int m = 1; m < 12; ++m)
        FSegueJaneiro[m] = ds && ds->FieldByName(u"MES_%1"_s.arg(m + 1, 2, 10, QChar(u'0'))).IsNull();
}

void TFormMetasMan::IniciarEdicao()
{
    // The base goes first, so that the nulls are read from the record as it stands once editing
    // has begun.
    TFormBaseEditDx::IniciarEdicao();
    seguirJaneiro();
}

void TFormMetasMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    seguirJaneiro();
}

void TFormMetasMan::janeiroDigitado()
{
    // January also changes when a record is merely loaded; in browse state nothing may be written
    // to the fields.
    TQueryDataSet* ds = DataSet();
    if (!ds || ds->State() == TDataSetState::dsBrowse)
        return;
    // The value is read from the field and not from the edit, which is why the binding has to be
    // connected first. If January goes from 100 to 150, the months still following go to 150 too,
    // as their marks are not cleared here.
    const QVariant janeiro = ds->FieldByName(u"MES_01"_s).Value();
    for (int m = 1; m < 12; ++m)
        if (FSegueJaneiro[m])
            ds->FieldByName(u"MES_%1"_s.arg(m + 1, 2, 10, QChar(u'0'))).setValue(janeiro);
}

void TFormMetasMan::copiarMetas()
{
    auto* origem = qobject_cast<TDmFuncaoPessoa*>(DataModule());
    if (!origem || !origem->cdsMetas->Active())
        return;
    // Any earlier copy is dropped before a new one is made, as the copy would otherwise stay with
    // the form until it closes.
    delete FLookupMetas;
    FLookupMetas = new TDmFuncaoPessoa(this);
    // A list of its own, not the detail of a person.
    FLookupMetas->cdsFuncaoPessoaPessoa->RemoveDetail(FLookupMetas->cdsMetas);
    // The rows are copied, so the loop in ValidarEntradas moves the cursor of the copy and leaves
    // the record being edited in place.
    FLookupMetas->cdsMetas->CopyDataFrom(*origem->cdsMetas);
}

void TFormMetasMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    // Without a copy there is nothing to compare with, and the check of the year is skipped.
    if (!FLookupMetas || !DataSet())
        return;
    TQueryDataSet& atual = *DataSet();
    const QString meta = atual.FieldByName(u"META_ID"_s).AsString();
    const QString pessoa = atual.FieldByName(u"FUNCAO_PESSOA_PESSOA_ID"_s).AsString();
    const int ano = atual.FieldByName(u"ANO"_s).AsInteger();
    TDmFuncaoPessoa& copia = *FLookupMetas;
    TQueryDataSet* metas = copia.cdsMetas;
    // A goal clashes when person and year match under another META_ID. With goals for 2024 and
    // 2025, saving the 2025 one unchanged passes because its own row is skipped, while moving it
    // to 2024 is refused. The exception carries the year combo as the control concerned.
    for (metas->First(); !metas->Eof(); metas->Next())
        if (copia.META_ID->AsString() != meta && copia.META_FUNCAO_PESSOA_PESSOA_ID->AsString() == pessoa &&
            copia.META_ANO->AsInteger() == ano)
            throw EValidationError(u"Já existe uma meta definida para o ano de %1"_s.arg(ano), FComboAno);
}
