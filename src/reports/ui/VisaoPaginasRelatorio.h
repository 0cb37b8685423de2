#pragma once

#include "platform/RelatorioPreparado.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QMap>
#include <QRectF>

// The pages of a prepared report one below the other on a grey desk, at a zoom (1 = 96 dpi),
// drawn as they come into view. A found text is outlined.
class TVisaoPaginasRelatorio : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TVisaoPaginasRelatorio(QWidget* parent = nullptr);

    void setPreparado(const TRelatorioPreparado* preparado);
    double Zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The zoom at which the widest page fills the width, or a whole page fits.
    double ZoomLarguraPagina() const;
    double ZoomPaginaInteira() const;

    // 0-based; the page at the top of the view.
    int PaginaAtual() const;
    void IrParaPagina(int pagina);
    // Outlines a rectangle (mm) of a page and brings it into view; an empty rect clears.
    void Destacar(int pagina, const QRectF& retangulo);

signals:
    void PaginaAlterada(int pagina);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    static constexpr int Espaco = 12;
    double pixelsPorMm() const;
    QRect retanguloPagina(int pagina) const;
    void atualizarBarras();
    const QImage& imagem(int pagina);

    const TRelatorioPreparado* m_preparado = nullptr;
    double m_zoom = 1.0;
    QMap<int, QImage> m_cache;
    int m_destaquePagina = -1;
    QRectF m_destaque;
    int m_ultimaPagina = -1;
};
