/*
 * Edits one currency: description, code, symbol and an active flag. The constructor creates the
 * controls and names the data module class, and SetDataSet later ties each control to its field
 * once the module's currency dataset arrives.
 */
#include "billing/ui/FormMoedaMan.h"

#include "data/QueryDataSet.h"
#include "finance/MoedaDataClient.h"
#include "forms/ui/DataBinding.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormMoedaMan::TFormMoedaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Moeda"_s);
    SetDataModuleClass(&TDmMoedaClient::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    EditDescricao = new QLineEdit(area);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDescricao->setMaxLength(100);
    EditCodigo = new QLineEdit(area);
    EditCodigo->setObjectName(u"EditCodigo"_s);
    EditCodigo->setMaxLength(3);
    // The width is measured in the control's own font, so it follows the font size: room for six
    // wide letters although three characters are accepted.
    EditCodigo->setMaximumWidth(EditCodigo->fontMetrics().horizontalAdvance(u"W"_s) * 6);
    EditSimbolo = new QLineEdit(area);
    EditSimbolo->setObjectName(u"EditSimbolo"_s);
    EditSimbolo->setMaxLength(5);
    EditSimbolo->setMaximumWidth(EditSimbolo->fontMetrics().horizontalAdvance(u"W"_s) * 8);
    CheckAtiva = new QCheckBox(u"Ativa"_s, area);
    CheckAtiva->setObjectName(u"CheckAtiva"_s);
    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Descrição:"_s, EditDescricao);
    l->addRow(u"Código:"_s, EditCodigo);
    l->addRow(u"Símbolo:"_s, EditSimbolo);
    l->addRow(QString(), CheckAtiva);
}

// Binds only when the dataset is the module's own cdsMoeda; null or another dataset reaches the
// base and stops there. The four bindings are created together, so finding one on EditDescricao
// shows that all exist, and a repeated call does not bind the controls twice.
void TFormMoedaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    auto* moedas = qobject_cast<TDmMoedaClient*>(DataModule());
    if (!ADataSet || !moedas || ADataSet != moedas->cdsMoeda || TDataBinding::De(EditDescricao))
        return;
    new TDataBinding(EditDescricao, DataSource(), u"DESCRICAO"_s);
    new TDataBinding(EditCodigo, DataSource(), u"CODIGO"_s);
    new TDataBinding(EditSimbolo, DataSource(), u"SIMBOLO"_s);
    new TDataBinding(CheckAtiva, DataSource(), u"ATIVA"_s);
}
