/*
 * Adds two hidden-text fields to the web-service page and moves them between their edits and the
 * parameter store, each time after the base has handled its own fields.
 */
#include "nfse/ui/FrameNFEConfigCaboFrio.h"

#include "data/ParamManager.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The echo mode masks only what the screen shows; text() still returns the real characters, which
// are what gets saved.
QLineEdit* editOcultoCaboFrio(QWidget* Dono, const char* Nome)
{
    auto* e = new QLineEdit(Dono);
    e->setObjectName(QString::fromLatin1(Nome));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

TFrameNFEConfigCaboFrio::TFrameNFEConfigCaboFrio(QWidget* owner) : TFrameNFEAbrasfConfigWebservice(owner)
{
    setObjectName(u"FrameNFEConfigCaboFrio"_s);
    EditSenha = editOcultoCaboFrio(this, "EditSenha");
    EditFraseSecreta = editOcultoCaboFrio(this, "EditFraseSecreta");
    // FForm comes from the base page, so these rows follow those its constructor has added.
    FForm->addRow(u"Senha:"_s, EditSenha);
    FForm->addRow(u"Frase secreta:"_s, EditFraseSecreta);
}

void TFrameNFEConfigCaboFrio::LerParametros()
{
    TFrameNFEAbrasfConfigWebservice::LerParametros();
    EditSenha->setText(GetParamManager().ValorOuPadrao(u"NFESenha"_s, QString()).toString());
    EditFraseSecreta->setText(GetParamManager().ValorOuPadrao(u"NFEFraseSecreta"_s, QString()).toString());
}

// An emptied field is stored as an empty string, so clearing it on the page clears the setting.
void TFrameNFEConfigCaboFrio::GravarParametros()
{
    TFrameNFEAbrasfConfigWebservice::GravarParametros();
    // Blanks may belong to either.
    GetParamManager().SetParamValue(u"NFESenha"_s, EditSenha->text());
    GetParamManager().SetParamValue(u"NFEFraseSecreta"_s, EditFraseSecreta->text());
}
