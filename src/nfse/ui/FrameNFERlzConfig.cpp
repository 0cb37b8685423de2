/*
 * Rearranges the inherited ABRASF web-service page for RLZ and adds an access key and a service
 * description. The constructor empties the base form, puts the wanted rows back in a new order and
 * returns the rest behind them. Loading and saving let the base handle its fields and then treat
 * the two added ones.
 */
#include "nfse/ui/FrameNFERlzConfig.h"

#include "data/ParamManager.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* editRlz(QWidget* Dono, const char* Nome)
{
    auto* e = new QLineEdit(Dono);
    e->setObjectName(QString::fromLatin1(Nome));
    return e;
}

} // namespace

TFrameNFERlzConfig::TFrameNFERlzConfig(QWidget* owner) : TFrameNFEAbrasfConfigWebservice(owner)
{
    setObjectName(u"FrameNFERlzConfig"_s);
    EditChaveAcesso = editRlz(this, "EditChaveAcesso");
    EditChaveAcesso->setEchoMode(QLineEdit::Password);
    EditDescricaoServico = editRlz(this, "EditDescricaoServico");

    // The base page's rows in this service's order; the ones it does not take stay, hidden, so the
    // base still reads and writes them.
    struct TLinha
    {
        QWidget* Rotulo = nullptr;
        QWidget* Campo = nullptr;
        QLayout* Grupo = nullptr; // the certificates' button row
    };
    std::vector<TLinha> linhas;
    // Row 0 is taken each time because the rest move up. takeRow() deletes no widgets, so the
    // fields the base points to survive.
    while (FForm->rowCount() > 0) {
        const QFormLayout::TakeRowResult r = FForm->takeRow(0);
        TLinha l;
        if (r.labelItem) {
            l.Rotulo = r.labelItem->widget();
            delete r.labelItem; // the wrapper only
        }
        if (r.fieldItem) {
            // A layout is its own layout item, so it must not be deleted as the widget wrapper is
            // below.
            if (QLayout* g = r.fieldItem->layout()) {
                l.Grupo = g;
            } else {
                l.Campo = r.fieldItem->widget();
                delete r.fieldItem;
            }
        }
        linhas.push_back(l);
    }
    // Puts W in the next row. If it came from the base form, its old label is deleted, as addRow()
    // makes a new one, and its entry is cleared so that the last loop passes over it. The two new
    // edits match no entry.
    const auto linha = [&](const QString& Rotulo, QWidget* W) {
        for (TLinha& l : linhas)
            if (l.Campo == W) {
                delete l.Rotulo;
                l = TLinha();
            }
        if (Rotulo.isEmpty())
            FForm->addRow(W);
        else
            FForm->addRow(Rotulo, W);
    };
    linha(u"URL Webservice:"_s, EditURLWebService);
    linha(u"Chave de acesso:"_s, EditChaveAcesso);
    linha(u"Outras informações:"_s, MemoOutrasInformacoes);
    linha(u"Código do Serviço:"_s, EditCodigoServico);
    linha(u"Descrição Do Serviço:"_s, EditDescricaoServico);
    linha(QString(), cbSimples);
    // What is left keeps its original order: button rows stay visible, single fields are hidden
    // with their labels.
    for (const TLinha& l : linhas) {
        if (l.Grupo) {
            FForm->addRow(l.Rotulo, l.Grupo);
        } else if (l.Campo) {
            FForm->addRow(l.Rotulo, l.Campo);
            FForm->setRowVisible(l.Campo, false);
        }
    }
}

void TFrameNFERlzConfig::LerParametros()
{
    TFrameNFEAbrasfConfigWebservice::LerParametros();
    TParamManager& p = GetParamManager();
    EditChaveAcesso->setText(p.ValorOuPadrao(u"NFESenha"_s, QString()).toString());
    EditDescricaoServico->setText(p.ValorOuPadrao(u"NFEDescricaoServico"_s, QString()).toString());
}

void TFrameNFERlzConfig::GravarParametros()
{
    TFrameNFEAbrasfConfigWebservice::GravarParametros();
    TParamManager& p = GetParamManager();
    // The access key uses the key NFESenha and is not trimmed.
    p.SetParamValue(u"NFESenha"_s, EditChaveAcesso->text());
    p.SetParamValue(u"NFEDescricaoServico"_s, EditDescricaoServico->text().trimmed());
}
