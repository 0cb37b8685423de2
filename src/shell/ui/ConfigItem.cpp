/*
 * Runs one settings page as a modal dialog. Both static entry points create the dialog, place a
 * frame in it and only then call exec, because showing the dialog is what makes the frame read its
 * settings. On confirmation the overrides of the base dialog pass the check and the write on to
 * the frame.
 */
#include "shell/ui/ConfigItem.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "shell/ModuleManager.h"
#include "shell/ui/BaseConfigFrame.h"

#include <QFormLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormConfigItem::TFormConfigItem(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Configuração"_s);
}

TFormConfigItem::~TFormConfigItem() = default;

const TConfigItem* TFormConfigItem::ProcurarPagina(const QString& AID)
{
    // Both sides are normalised, so two spellings of one GUID match; the first page in module
    // order wins.
    const QString id = NormalizarGUID(AID);
    const TModuleManager& modulos = ModuleManager();
    for (int i = 0; i < modulos.ModuleCount(); ++i)
        for (const auto& pagina : modulos.GetModules(i)->ConfigFrames())
            if (NormalizarGUID(pagina->ID()) == id)
                return pagina.get();
    return nullptr;
}

void TFormConfigItem::SetID(const QString& AID)
{
    // Set before the search, so ID() returns the requested id even when the page is not found and
    // the exception leaves this method.
    FID = AID;
    const TConfigItem* pagina = ProcurarPagina(AID);
    if (!pagina)
        throw Exception(u"Frame de configuração: %1 não encontrado."_s.arg(AID));
    setWindowTitle(u"Configurações - %1"_s.arg(RemoverPrimeiroEComercial(pagina->TabCaption())));
    ColocarFrame(pagina->ConfigFrameClass());
}

void TFormConfigItem::ColocarFrame(const TConfigFrameClass& FrameClass)
{
    // A dialog takes one frame in its life, placed either directly or through SetID.
    Q_ASSERT(FrameClass && !FFrame);
    FFrame = FrameClass(TabDetalhes());
    Q_ASSERT(FFrame);
    FFrame->setObjectName(u"LayoutItemFrame"_s);
    FFrame->SetFormConfiguracao(this);
    LayoutDetalhes()->addRow(FFrame);
    // Qt sets WA_Resized once a widget was given an explicit size, which then wins over the size
    // hint: a 400 x 170 frame makes a 420 x 250 dialog.
    const QSize tamanho = FFrame->testAttribute(Qt::WA_Resized) ? FFrame->size() : FFrame->sizeHint();
    resize(tamanho.width() + 20, tamanho.height() + 80);
}

void TFormConfigItem::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    if (FFrame)
        FFrame->LerParametros();
}

void TFormConfigItem::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (FFrame)
        FFrame->Validar();
}

void TFormConfigItem::AoConfirmar()
{
    TFormBaseDialog::AoConfirmar();
    if (FFrame)
        FFrame->GravarParametros();
}

bool TFormConfigItem::Executar(const QString& AID, QWidget* parent)
{
    // The page id doubles as the permission id. The check comes before the dialog exists, so a
    // refusal leaves nothing to close.
    TAppRegistry::Instance().Get<IAutorizacao>()->CheckPermission(AID, QString());
    const std::unique_ptr<TFormConfigItem> dialogo(Criar<TFormConfigItem>(parent));
    dialogo->SetID(AID);
    return dialogo->exec() == QDialog::Accepted;
}

bool TFormConfigItem::Executar(const TConfigFrameClass& FrameClass, QWidget* parent)
{
    const std::unique_ptr<TFormConfigItem> dialogo(Criar<TFormConfigItem>(parent));
    dialogo->ColocarFrame(FrameClass);
    return dialogo->exec() == QDialog::Accepted;
}
