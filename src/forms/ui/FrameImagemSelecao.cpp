/*
 * Shows one picture, kept as encoded bytes in m_dados, and takes new ones from files, the
 * clipboard, drops or the menu. New pictures go through TImagemSelecao::Preparar and then guardar,
 * which writes the bound field, redraws and notifies. Values coming from the record enter by
 * LerCampo, which just displays them, or by SetDados, which may replace them with an adjusted
 * copy. mostrar draws whatever m_dados holds.
 */
#include "forms/ui/FrameImagemSelecao.h"

#include "data/FileUtils.h"
#include "data/ValidationError.h"
#include "forms/ImagemSelecao.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameImagemSelecao::TFrameImagemSelecao(QWidget* parent)
    : QFrame(parent), Imagem(new QLabel(this)), Menu(new QMenu(this)), m_caption(u"Imagem"_s)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(Imagem);
    Imagem->setObjectName(u"Imagem"_s);
    Imagem->setAlignment(Qt::AlignCenter);
    Imagem->setMinimumSize(1, 1);
    // With the size hint ignored, the pixmap does not dictate the label's size; otherwise a
    // picture scaled for a large frame would keep the frame from shrinking.
    Imagem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setToolTip(u"Clique com o botão direito para adicionar uma imagem."_s);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    resize(140, 100);

    Menu->addAction(TAppImages::Icone(u"document-open"_s), u"Selecionar"_s, this,
                    [this] { comAviso([this] { Selecionar(); }); });
    Menu->addAction(TAppImages::Icone(u"edit-paste"_s), u"Colar"_s, this, [this] { comAviso([this] { Colar(); }); });
    Menu->addAction(TAppImages::Icone(u"edit-delete"_s), u"Remover"_s, this, [this] { Remover(); });
    mostrar();
}

void TFrameImagemSelecao::ConfigurarTipoPessoa(const QString& tipoPessoa)
{
    // Other values, an empty string included, give "Logotipo". mostrar is needed because the
    // caption is what an empty frame displays.
    m_caption = tipoPessoa == u"F"_s ? u"Foto"_s : u"Logotipo"_s;
    mostrar();
}

void TFrameImagemSelecao::SetDados(const QByteArray& dados)
{
    m_dados = dados;
    // While guardar is running, a handler that passes the value back through SetDados just
    // redraws; without the flag it could start another adjustment and another write.
    if (!m_atualizando) {
        const QByteArray ajustados = TImagemSelecao::Ajustar(dados);
        // When the adjustment changes the bytes they are treated as a new picture: written to the
        // field and announced. Unchanged bytes are merely shown.
        if (ajustados != dados) {
            guardar(ajustados);
            return;
        }
    }
    mostrar();
}

void TFrameImagemSelecao::guardar(const QByteArray& dados)
{
    // The flag covers the field write, the redraw and the callback, so both exits have to reset
    // it.
    m_atualizando = true;
    const QByteArray anteriores = m_dados;
    m_dados = dados;
    // A value the field refuses (read-only, its own check) is shown beside the frame and the
    // picture the record holds stays.
    if (!m_vinculo.Gravar(m_dados.isEmpty() ? QVariant() : QVariant(m_dados), this)) {
        // m_dados was replaced before the write, so a refusal has to put the old bytes back and
        // redraw; OnImagemAlterada is not called.
        m_dados = anteriores;
        mostrar();
        m_atualizando = false;
        return;
    }
    mostrar();
    if (OnImagemAlterada)
        OnImagemAlterada(m_dados);
    m_atualizando = false;
}

void TFrameImagemSelecao::setDataBinding(TDataSet* dataSet, const QString& fieldName)
{
    m_vinculo.Vincular(dataSet, fieldName);
    LerCampo();
}

void TFrameImagemSelecao::LerCampo()
{
    const TField* campo = m_vinculo.Campo();
    // Goes around guardar and Ajustar, so displaying a record writes nothing back. No field or a
    // null field gives the empty picture.
    m_dados = campo && !campo->IsNull() ? campo->AsBytes() : QByteArray();
    mostrar();
}

void TFrameImagemSelecao::CarregarArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EValidationError(u"Não foi possível abrir o arquivo %1."_s.arg(caminho), this);
    AtribuirDados(arquivo.readAll());
}

void TFrameImagemSelecao::AtribuirDados(const QByteArray& dados)
{
    // Preparar finishes before guardar starts, so a picture it refuses by throwing leaves m_dados
    // and the field alone.
    guardar(TImagemSelecao::Preparar(dados, this));
}

void TFrameImagemSelecao::AtribuirImagem(const QImage& imagem)
{
    guardar(TImagemSelecao::Preparar(imagem, this));
}

void TFrameImagemSelecao::Colar()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage())
        throw EValidationError(u"A área de transferência não contém uma imagem."_s, this);
    AtribuirImagem(qvariant_cast<QImage>(mime->imageData()));
}

void TFrameImagemSelecao::Remover()
{
    // Empty bytes travel the same path as a picture and reach the field as a null QVariant.
    guardar(QByteArray());
}

void TFrameImagemSelecao::Selecionar()
{
    const QString caminho = QFileDialog::getOpenFileName(this, QString(), TFileUtils::PastaDocumentos(),
                                                         u"Arquivos Jpeg (*.jpg *.jpeg)"_s);
    if (!caminho.isEmpty())
        CarregarArquivo(caminho);
}

void TFrameImagemSelecao::mostrar()
{
    QPixmap pixmap;
    // The pixmap is decoded again from m_dados on each call, so repeated resizing does not degrade
    // it. The aspect ratio is kept: a 480 x 360 picture in a 120 x 100 label is drawn at 120 x 90.
    // Empty or undecodable bytes show the caption instead.
    if (!m_dados.isEmpty() && pixmap.loadFromData(m_dados)) {
        Imagem->setPixmap(pixmap.scaled(Imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    Imagem->setPixmap(QPixmap());
    Imagem->setText(m_caption);
}

void TFrameImagemSelecao::comAviso(const std::function<void()>& acao)
{
    // Qt must not see exceptions; a refused picture is shown beside the frame.
    ExecutarTratandoExcecao(this, acao);
}

void TFrameImagemSelecao::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The pixmap was scaled for the label's former size, so it has to be made again.
    mostrar();
}

void TFrameImagemSelecao::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        Remover();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        comAviso([this] { Colar(); });
        return;
    }
    QFrame::keyPressEvent(event);
}

void TFrameImagemSelecao::contextMenuEvent(QContextMenuEvent* event)
{
    Menu->exec(event->globalPos());
}

void TFrameImagemSelecao::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // value(0) yields an empty QUrl when the list is empty, and that is not a local file, so the
    // test needs no separate size check.
    if (mime->hasImage() || (mime->hasUrls() && mime->urls().value(0).isLocalFile()))
        event->acceptProposedAction();
}

void TFrameImagemSelecao::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    comAviso([&] {
        // A local file wins over image data offered in the same drop, and just the first URL is
        // used. Handing over the file keeps its original bytes for Preparar.
        if (mime->hasUrls() && mime->urls().value(0).isLocalFile())
            CarregarArquivo(mime->urls().value(0).toLocalFile());
        else if (mime->hasImage())
            AtribuirImagem(qvariant_cast<QImage>(mime->imageData()));
    });
    event->acceptProposedAction();
}
