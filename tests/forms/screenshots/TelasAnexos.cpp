// Pictures of the attachments frame (a person's files, one of them deleted and shown in grey
// with "Mostrar Excluídos" on) and of the preview of a pasted picture; rows filled in memory.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "platform/Field.h"
#include "registers/DmAnexo.h"
#include "registers/ui/FormPrevisualizarColagem.h"
#include "registers/ui/FrameAnexoS3.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A window with the attachments frame over an in-memory module. The rows are posted before the
// frame receives the module, so it binds to a filled dataset.
class TTelaAnexos : public QWidget
{
public:
    TTelaAnexos()
    {
        setWindowTitle(u"Anexos"_s);
        Anexos = new TDmAnexo(this);
        // The module comes from a plain new, so this step is called by hand before its dataset is
        // opened.
        Anexos->AfterConstruction();
        Anexos->cds->OpenEmpty();
        const struct { const char* descricao; const char* extensao; bool excluido; } linhas[] = {
            {"Contrato de prestação de serviços.pdf", ".PDF", false},
            {"Passaporte - Mariana Costa.jpg", ".JPG", false},
            {"Roteiro Europa 2027.docx", ".DOCX", false},
            {"Orçamento antigo.xlsx", ".XLSX", true},
            {"Comprovante de pagamento.png", ".PNG", false},
        };
        for (const auto& l : linhas) {
            Anexos->cds->Append();
            Anexos->DESCRICAO->setAsString(QString::fromUtf8(l.descricao));
            Anexos->EXTENSAO->setAsString(QString::fromUtf8(l.extensao));
            Anexos->OBJETO_ID->setAsString(u"attachment/exemplo.gz"_s);
            Anexos->EXCLUIDO->setAsBoolean(l.excluido);
            Anexos->cds->Post();
        }
        auto* layout = new QVBoxLayout(this);
        Frame = new TFrameAnexoS3(this);
        layout->addWidget(Frame);
        Frame->SetAnexos(Anexos);
        Frame->CheckMostrarExcluidos->setChecked(true);
        resize(620, 300);
    }
    // Qt deletes children in the order they were added, which would destroy the module before the
    // frame that uses it. Deleting the frame here, ahead of the base destructor, reverses that; it
    // also leaves the parent's child list, so it is not deleted twice.
    ~TTelaAnexos() override { delete Frame; }

    TDmAnexo* Anexos = nullptr;
    TFrameAnexoS3* Frame = nullptr;
};

} // namespace

ZINVO_SCREENSHOT(FrameAnexosExcluido, "frame-anexos-excluido")
{
    auto tela = std::make_unique<TTelaAnexos>();
    // The step runs after this function has returned the window, so it captures the raw pointer,
    // which stays valid when the unique_ptr moves.
    DepoisDeExibir(tela.get(), [t = tela.get()] {
        TGridDataController* dc = t->Frame->GridView->DataController();
        dc->SetFocusedRowIndex(0);
        // Focus and selection are set apart: clearing first leaves row 0 as the one selected, and
        // the actions are refreshed last so that they see it.
        dc->ClearSelection();
        dc->ChangeRowSelection(0, true);
        t->Frame->AtualizarActions();
    });
    return tela;
}

ZINVO_SCREENSHOT(PrevisualizarColagem, "previsualizar-colagem")
{
    // A new QImage has undefined pixels; the gradient fill below covers the whole 420x260 area
    // before any text is drawn.
    QImage figura(420, 260, QImage::Format_RGB32);
    QPainter p(&figura);
    QLinearGradient fundo(0, 0, 0, 260);
    fundo.setColorAt(0, QColor(235, 240, 248));
    fundo.setColorAt(1, QColor(200, 212, 230));
    p.fillRect(figura.rect(), fundo);
    p.setPen(QColor(40, 60, 90));
    p.setFont(QFont(u"DejaVu Sans"_s, 14, QFont::Bold));
    p.drawText(QRect(20, 20, 380, 30), u"Reserva confirmada"_s);
    p.setFont(QFont(u"DejaVu Sans"_s, 10));
    p.drawText(QRect(20, 60, 380, 180), Qt::TextWordWrap,
               u"Hotel Mar Azul — 3 diárias\nEntrada: 12/03/2027  Saída: 15/03/2027\nApartamento duplo, café da manhã incluso\nLocalizador: ZX4K9P"_s);
    // The painter must let go of the image before the dialog receives it.
    p.end();
    auto dialogo = std::make_unique<TFormPrevisualizarColagem>();
    dialogo->SetImagem(figura);
    dialogo->EditNomeArquivo()->setText(u"Print da reserva"_s);
    return dialogo;
}
