/*
 * Prepares two reusable editors over the shared roles module: a role picker bound directly to its
 * data set, and a fixed list of years rebuilt from cdsAnos. The list is filled once on
 * construction and again whenever cdsAnos is opened or refreshed, through handlers that capture
 * this object.
 */
#include "commissions/ui/DmFuncaoPessoaRepositorio.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "sales/DmFuncaoPessoa.h"

#include <QDate>

#include <algorithm>

using namespace Qt::StringLiterals;

TDmFuncaoPessoaRepositorio::TDmFuncaoPessoaRepositorio(QObject* owner) : TCustomDM(owner)
{
    FFuncaoPessoa = GetLookup().Obter<TDmFuncaoPessoa>();
    cxEditRepositoryLookupComboBoxItemFuncaoPessoa = new TEditItemLookupComboBox(this);
    cxEditRepositoryLookupComboBoxItemFuncaoPessoa->setObjectName(u"cxEditRepositoryLookupComboBoxItemFuncaoPessoa"_s);
    TLookupComboBoxProperties& p = cxEditRepositoryLookupComboBoxItemFuncaoPessoa->Properties();
    p.ListSource = FFuncaoPessoa->cdsFuncaoPessoa;
    p.KeyFieldName = u"FUNCAO_PESSOA_ID"_s;
    p.ListFieldNames = {u"DESCRICAO"_s};
    p.SortColumn = 0;
    p.SortAscending = true;
    p.EditableList = false;
    p.DropDownAutoSize = true;

    cxEditRepositoryComboBoxItemAnos = new TEditItemComboBox({}, this);
    cxEditRepositoryComboBoxItemAnos->setObjectName(u"cxEditRepositoryComboBoxItemAnos"_s);
    cxEditRepositoryComboBoxItemAnos->SetFixedList(true);

    dsFuncaoPessoa = new TDataSource(this);
    dsFuncaoPessoa->setObjectName(u"dsFuncaoPessoa"_s);
    dsFuncaoPessoa->SetDataSet(FFuncaoPessoa->cdsFuncaoPessoa);

    // The years follow every reading of cdsAnos; another handler there would be lost.
    TQueryDataSet* anos = FFuncaoPessoa->cdsAnos;
    // Each event holds one handler, so assigning over an existing one would silently drop it; a
    // second instance over the same roles module stops here.
    if (anos->AfterOpen || anos->AfterRefresh)
        throw EAssertionFailed(u"TDmFuncaoPessoaRepositorio: cdsAnos já possui tratadores de abertura."_s);
    anos->AfterOpen = [this](TDataSet&) { PreencherComboBoxAno(); };
    anos->AfterRefresh = [this](TDataSet&) { PreencherComboBoxAno(); };
    // cdsAnos may already be open, in which case no event would come to fill the list.
    PreencherComboBoxAno();
}

// For example, 2022, 2024, 2023 gives "2022", "2024", "2023", "2025". The highest year is searched
// for because the input order is kept and need not be ascending.
QStringList TDmFuncaoPessoaRepositorio::AnosDaLista(const QList<int>& Anos, int AnoAtual)
{
    QStringList r;
    if (Anos.isEmpty())
        return {QString::number(AnoAtual)};
    int maior = Anos.first();
    for (int ano : Anos) {
        r << QString::number(ano);
        maior = std::max(maior, ano);
    }
    r << QString::number(maior + 1);
    return r;
}

void TDmFuncaoPessoaRepositorio::PreencherComboBoxAno()
{
    QList<int> anos;
    TQueryDataSet* ds = FFuncaoPessoa->cdsAnos;
    // A closed or empty data set leaves the list empty, which AnosDaLista turns into the current
    // year.
    if (ds->Active() && !ds->IsEmpty()) {
        TField& ano = ds->FieldByName(u"ANO"_s);
        // The loop moves the shared cursor, so the row is restored before linked controls are
        // enabled again.
        const TBookmark marca = ds->GetBookmark();
        ds->DisableControls();
        for (ds->First(); !ds->Eof(); ds->Next())
            if (!ano.IsNull())
                anos << ano.AsInteger();
        ds->GotoBookmark(marca);
        ds->EnableControls();
    }
    cxEditRepositoryComboBoxItemAnos->SetItems(AnosDaLista(anos, QDate::currentDate().year()));
}
