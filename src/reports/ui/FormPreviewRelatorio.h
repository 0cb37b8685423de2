#pragma once

#include <QDialog>
#include <QPageLayout>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolBar;
class TCustomDmReport;
class TRelatorio;
class TVisaoPaginasRelatorio;

// The preview of a prepared report: pages, zoom, find, print, page setup, and the exports (PDF,
// text "Anexo.txt", HTML "Anexo.html", JPEG "Anexo.jpg", dot-matrix printing, and those other
// subsystems registered).
class TFormPreviewRelatorio : public QDialog
{
    Q_OBJECT

public:
    // `modulo` (may be null) names the PDF file and serves the registered exports.
    TFormPreviewRelatorio(TRelatorio& relatorio, TCustomDmReport* modulo = nullptr, QWidget* parent = nullptr);
    ~TFormPreviewRelatorio() override;

    int Pagina() const;
    int Paginas() const;
    void IrParaPagina(int pagina);
    double Zoom() const;
    void setZoom(double zoom);
    // The next page (from the current one) holding the text, ignoring case; false when none.
    bool Localizar(const QString& texto);
    QString TextoStatus() const;

    void ExportarPDF(const QString& arquivo);
    void ExportarTexto(const QString& arquivo);
    void ExportarHTML(const QString& arquivo);
    QStringList ExportarJPEG(const QString& arquivo);
    // New paper, orientation and margins for every page; the report is prepared again.
    void AplicarConfiguracaoPagina(const QPageLayout& layout);
    // Prepares the report again after the page setup changed (default: TRelatorio::Preparar).
    std::function<void()> Repreparar;

    QToolBar* BarraFerramentas() const { return m_barra; }

private:
    void imprimir();
    void imprimirMatricial();
    void configurarPagina();
    void exportarComDialogo(const QString& filtro, const QString& nome, const std::function<void(const QString&)>& f);
    void atualizar();
    void atualizarZoom();

    TRelatorio& m_relatorio;
    TCustomDmReport* m_modulo;
    TVisaoPaginasRelatorio* m_visao;
    QToolBar* m_barra;
    QComboBox* m_zoom;
    QSpinBox* m_pagina;
    QLabel* m_total;
    QLineEdit* m_localizar;
    QLabel* m_status;
    int m_ultimaBusca = -1;
    QString m_textoBusca;
};
