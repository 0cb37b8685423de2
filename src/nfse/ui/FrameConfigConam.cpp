/*
 * Edits the Conam settings on one page: the constructor builds the fields, LerParametros() fills
 * them from the parameter store and GravarParametros() writes them back under the same keys. Both
 * run the base page's part first. What the user types stays in the fields until GravarParametros()
 * is called. The date is the one value converted on the way, to and from ISO text.
 */
#include "nfse/ui/FrameConfigConam.h"

#include "data/ParamManager.h"
#include "forms/ui/DateEditNulo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Dono becomes the Qt parent and so deletes the edit. Nome is read as Latin-1 and serves as the
// object name, by which the field can be found.
QLineEdit* editConam(QWidget* Dono, const char* Nome)
{
    auto* e = new QLineEdit(Dono);
    e->setObjectName(QString::fromLatin1(Nome));
    return e;
}

// A key that was never stored gives an empty string, so its field starts blank.
QString textoConam(const QString& Chave) { return GetParamManager().ValorOuPadrao(Chave, QString()).toString(); }

} // namespace

TFrameConfigConam::TFrameConfigConam(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigConam"_s);
    auto* form = new QFormLayout;
    dxLayoutControlGeral()->addLayout(form);
    // The stretch comes after the form and takes the spare height, which keeps the rows together
    // at the top.
    dxLayoutControlGeral()->addStretch();
    EditCodigoServico = editConam(this, "EditCodigoServico");
    CheckSimplesNacional = new QCheckBox(this);
    CheckSimplesNacional->setObjectName(u"CheckSimplesNacional"_s);
    EditDataAdesaoSimplesNacional = new TDateEditNulo(this);
    EditDataAdesaoSimplesNacional->setObjectName(u"EditDataAdesaoSimplesNacional"_s);
    EditCodigoUsuario = editConam(this, "EditCodigoUsuario");
    EditCodigoContribuinte = editConam(this, "EditCodigoContribuinte");
    EditURLWebservice = editConam(this, "EditURLWebservice");
    form->addRow(u"Código de Serviço:"_s, EditCodigoServico);
    form->addRow(u"Simples Nacional:"_s, CheckSimplesNacional);
    form->addRow(u"Data de Adesão Simples Nacional:"_s, EditDataAdesaoSimplesNacional);
    form->addRow(u"Código do Usuário:"_s, EditCodigoUsuario);
    form->addRow(u"Código do Contribuinte:"_s, EditCodigoContribuinte);
    form->addRow(u"URL Webservice:"_s, EditURLWebservice);
}

void TFrameConfigConam::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    EditCodigoServico->setText(textoConam(u"NFECodigoServico"_s));
    // Without a stored value the box starts unchecked.
    CheckSimplesNacional->setChecked(GetParamManager().ValorOuPadrao(u"NFESimplesNacional"_s, false).toBool());
    // Ten characters are the date part of ISO text, so "2015-03-01T00:00:00" is read as
    // "2015-03-01". Empty or unreadable text gives an invalid QDate, which GravarParametros()
    // would store as an empty string.
    EditDataAdesaoSimplesNacional->setData(QDate::fromString(textoConam(u"NFEDataAdesaoSimplesNacional"_s).left(10), Qt::ISODate));
    EditCodigoUsuario->setText(textoConam(u"NFECodigoUsuario"_s));
    EditCodigoContribuinte->setText(textoConam(u"NFECodigoContribuinte"_s));
    EditURLWebservice->setText(textoConam(u"NFEWebServiceURL"_s));
}

void TFrameConfigConam::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    // Has to come before data() is read below, so that the date stored is the confirmed one.
    EditDataAdesaoSimplesNacional->confirmar();
    // Text fields are trimmed on saving, so blanks pasted around a code or the address do not
    // reach the store.
    p.SetParamValue(u"NFECodigoServico"_s, EditCodigoServico->text().trimmed());
    p.SetParamValue(u"NFESimplesNacional"_s, CheckSimplesNacional->isChecked());
    // ISO text, empty when no date: what the provider reads back.
    const QDate adesao = EditDataAdesaoSimplesNacional->data();
    p.SetParamValue(u"NFEDataAdesaoSimplesNacional"_s, adesao.isValid() ? adesao.toString(Qt::ISODate) : QString());
    p.SetParamValue(u"NFECodigoUsuario"_s, EditCodigoUsuario->text().trimmed());
    p.SetParamValue(u"NFECodigoContribuinte"_s, EditCodigoContribuinte->text().trimmed());
    p.SetParamValue(u"NFEWebServiceURL"_s, EditURLWebservice->text().trimmed());
}
