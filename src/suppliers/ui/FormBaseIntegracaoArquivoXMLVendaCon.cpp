#include "suppliers/ui/FormBaseIntegracaoArquivoXMLVendaCon.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "forms/ui/ZinvoLibTela.h"
#include "imports/DmBaseIntegracao.h"
#include "platform/Exception.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormBaseIntegracaoArquivoXMLVendaCon::TFormBaseIntegracaoArquivoXMLVendaCon(QWidget* parent) : TFormBaseIntegracao(parent)
{
    setObjectName(u"FormBaseIntegracaoArquivoXMLVendaCon"_s);
    setWindowTitle(u"Consultar vendas"_s);
    // Nothing is listed here: only the notices above the buttons.
    resize(500, 170);
    ButtonOK()->setText(u"Abrir Arquivo"_s);
    ActionOK()->setText(u"Abrir Arquivo"_s);
    // OK opens the file first: the base's handler is replaced, not run before it.
    disconnect(ActionOK(), &QAction::triggered, this, nullptr);
    connect(ActionOK(), &QAction::triggered, this, [this] { ActionOKExecute(); });
    OpenDialog = [](QWidget* Dono) { return QFileDialog::getOpenFileName(Dono, QString(), QString(), FiltroArquivo); };
}

TFormBaseIntegracaoArquivoXMLVendaCon::~TFormBaseIntegracaoArquivoXMLVendaCon() = default;

bool TFormBaseIntegracaoArquivoXMLVendaCon::ActionOKExecute()
{
    const QString arquivo = OpenDialog ? OpenDialog(this) : QString();
    if (arquivo.isEmpty())
        return false;
    FArquivo = arquivo;
    return TFormBaseIntegracao::ActionOKExecute();
}

void TFormBaseIntegracaoArquivoXMLVendaCon::AoConfirmar()
{
    TFormBaseIntegracao::AoConfirmar();
    try {
        DataModule()->ConsultarVendas(FArquivo);
    } catch (const EValidation& e) {
        // A file that is no booking: told in the warning box, the screen stays for another file.
        MensagemAlerta(e.message());
        throw EAbort(QString());
    }
}

void TFormBaseIntegracaoArquivoXMLVendaCon::DoAfterShow()
{
    TFormBaseIntegracao::DoAfterShow();
    DBHELPERS_ASSERT(DataModule(), u"O módulo da integração não foi informado."_s);
}
