/*
 * Lets the user edit the application server's address in a small dialog. The constructor fills the
 * edit from the configuration, and leaving the edit cleans the text. On OK, ValidarEntradas cleans
 * it again and refuses a blank one; AoConfirmar only trims, so it relies on that check having run
 * first.
 */
#include "shell/ui/ConfigurarServidor.h"

#include "data/Ajuda.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/ConexaoConfig.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormConfigurarServidor::TFormConfigurarServidor(QWidget* parent, TConexaoConfig* config)
    : TFormBaseDialog(parent)
{
    // A configuration created here is owned by FConfigPropria and lives as long as the dialog. One
    // passed in stays the caller's and must outlive the dialog, since FConfig is a plain pointer.
    if (!config) {
        FConfigPropria = std::make_unique<TConexaoConfig>();
        config = FConfigPropria.get();
    }
    FConfig = config;

    setWindowTitle(u"Configurar Servidor"_s);
    FEditEndereco = new QLineEdit(TabDetalhes());
    FEditEndereco->setObjectName(u"EditEndereco"_s);
    FEditEndereco->setMinimumWidth(300);
    FEditEndereco->installEventFilter(this);
    LayoutDetalhes()->addRow(u"Endereço do servidor:"_s, FEditEndereco);

    FLabelAjuda = new QLabel(u"<a href=\"ajuda\">Onde encontro essa informação?</a>"_s, TabDetalhes());
    FLabelAjuda->setObjectName(u"LabelAjuda"_s);
    FLabelAjuda->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(FLabelAjuda, &QLabel::linkActivated, this, [this] {
        ExecutarTratandoExcecao(this, [] { TAjuda::Abrir(u"administracao-desktop-endereco-sistema"_s); });
    });
    LayoutDetalhes()->addRow(QString(), FLabelAjuda);

    FEditEndereco->setText(FConfig->GetEndereco());
}

// Defined here because the unique_ptr member needs the complete TConexaoConfig, which the header
// only declares.
TFormConfigurarServidor::~TFormConfigurarServidor() = default;

bool TFormConfigurarServidor::Executar(QWidget* parent)
{
    const std::unique_ptr<TFormConfigurarServidor> dialogo(Criar<TFormConfigurarServidor>(parent));
    return dialogo->exec() == QDialog::Accepted;
}

QString TFormConfigurarServidor::LimparEndereco(const QString& endereco)
{
    // The scheme goes with its own colon, but other colons stay: "https:" is removed while a port
    // such as ":8080" is kept.
    return TStringUtils::LimparTexto(endereco, u"((http[s]?:|www.)|[\\/\\\\])"_s);
}

bool TFormConfigurarServidor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEditEndereco && event->type() == QEvent::FocusOut)
        FEditEndereco->setText(LimparEndereco(FEditEndereco->text()));
    return TFormBaseDialog::eventFilter(watched, event);
}

void TFormConfigurarServidor::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    adjustSize();
}

void TFormConfigurarServidor::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // Also when OK is reached without leaving the edit (Enter).
    FEditEndereco->setText(LimparEndereco(FEditEndereco->text()));
    if (FEditEndereco->text().trimmed().isEmpty())
        throw EValidationError(u"Informe o endereço do servidor."_s, FEditEndereco);
}

void TFormConfigurarServidor::AoConfirmar()
{
    TFormBaseDialog::AoConfirmar();
    FConfig->SetEndereco(FEditEndereco->text().trimmed());
}
