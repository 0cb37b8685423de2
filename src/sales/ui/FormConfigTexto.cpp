/*
 * Edits one long text setting in a modal dialog. The constructor loads the stored text into the
 * memo, and DoAfterShow asks for the web API's suggestion if that text is blank. On confirmation,
 * ValidarEntradas refuses a blank memo and AoConfirmar writes the memo back to the same parameter.
 */
#include "sales/ui/FormConfigTexto.h"

#include "data/Analytics.h"
#include "data/CursorEspera.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/ZinvoAPIConfig.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormConfigTexto::TFormConfigTexto(const QString& Titulo, const QString& Param, QWidget* parent)
    : TFormBaseDialog(parent), FParam(Param), FNome(Titulo)
{
    setWindowTitle(u"Alterar "_s + Titulo);
    resize(640, 480);
    FMemoTexto = new QPlainTextEdit(TabDetalhes());
    FMemoTexto->setObjectName(u"MemoTexto"_s);
    LayoutDetalhes()->addRow(FMemoTexto);
    FButtonTextoSugerido = new QPushButton(u"Utilizar Texto Sugerido"_s, this);
    FButtonTextoSugerido->setObjectName(u"ButtonTextoSugerido"_s);
    // Without this, Enter could press the suggestion button, since push buttons in a dialog are
    // auto-default.
    FButtonTextoSugerido->setAutoDefault(false);
    LayoutGroupBotoes()->insertWidget(0, FButtonTextoSugerido);
    connect(FButtonTextoSugerido, &QPushButton::clicked, this,
            [this] { ExecutarTratandoExcecao(this, [this] { UtilizarTextoSugerido(); }); });
    FMemoTexto->setPlainText(GetParamManager().ParamByName(FParam).BlobAsString());
}

bool TFormConfigTexto::Executar(const QString& Titulo, const QString& Param, QWidget* parent)
{
    // The unique_ptr destroys the dialog on return or on an exception from exec.
    const std::unique_ptr<TFormConfigTexto> dialogo(Criar<TFormConfigTexto>(Titulo, Param, parent));
    return dialogo->exec() == QDialog::Accepted;
}

void TFormConfigTexto::DoAfterShow()
{
    TFormBaseDialog::DoAfterShow();
    // Text made only of blanks counts as empty, so it too is replaced by the suggestion.
    if (FMemoTexto->toPlainText().trimmed().isEmpty())
        ExecutarTratandoExcecao(this, [this] { CarregarTextoSugerido(); });
}

void TFormConfigTexto::CarregarTextoSugerido()
{
    const TCursorEspera espera;
    // Fetched into a local first: if this throws, the memo has not been touched.
    const QString texto = TZinvoAPIConfig::ValorPadrao(FParam);
    FMemoTexto->setPlainText(texto);
}

void TFormConfigTexto::UtilizarTextoSugerido()
{
    if (!TPergunta::Perguntar(u"Esta operação irá substituir o texto já existente e não poderá ser desfeita."_s,
                              u"Utilizar texto sugerido"_s, ipAviso, QString(), u"Deseja utilizar o texto sugerido?"_s))
        return;
    CarregarTextoSugerido();
    // Reached only after a yes and a successful load, so refused or failed attempts are not
    // tracked.
    GetAnalytics().TrackEvent(u"Texto sugerido utilizado"_s, FNome);
}

void TFormConfigTexto::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (FMemoTexto->toPlainText().trimmed().isEmpty())
        throw EValidationError(u"Informe um texto para a impressão."_s, FMemoTexto);
}

void TFormConfigTexto::AoConfirmar()
{
    TFormBaseDialog::AoConfirmar();
    // The text is stored as typed; trimming serves only the emptiness checks.
    GetParamManager().ParamByName(FParam).SetBlobAsString(FMemoTexto->toPlainText());
}
