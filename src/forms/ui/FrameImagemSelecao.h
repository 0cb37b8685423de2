#pragma once

#include "forms/ui/VinculoCampo.h"

#include <QByteArray>
#include <QFrame>
#include <functional>

class QLabel;
class QMenu;

// A picture box for a person's photo or a company's logo (140 x 100): right-click to choose a
// file, paste or remove; files and pictures can also be dropped on it, Delete clears it. The
// value is the stored JPEG; bound to a dataset field ("IMAGEM" unless told otherwise) it is
// written there at once (null when removed), and OnImagemAlterada is told.
class TFrameImagemSelecao : public QFrame
{
    Q_OBJECT

public:
    explicit TFrameImagemSelecao(QWidget* parent = nullptr);

    QLabel* Imagem;
    QMenu* Menu;
    std::function<void(const QByteArray&)> OnImagemAlterada;

    // "Foto" for the person type "F", "Logotipo" for any other.
    void ConfigurarTipoPessoa(const QString& tipoPessoa);
    QString Caption() const { return m_caption; }

    // The stored JPEG (empty: no picture).
    QByteArray Dados() const { return m_dados; }
    // The record's value: shown, and replaced by a scaled copy when larger than 480 x 360.
    void SetDados(const QByteArray& dados);

    static constexpr const char* CampoPadrao = "IMAGEM";
    // Every picture taken in (or removed) is written to the field at once; LerCampo shows the
    // field's value as it is (browsing never changes a record).
    void setDataBinding(TDataSet* dataSet, const QString& fieldName = QString::fromLatin1(CampoPadrao));
    void LerCampo();

    // Intake of a new picture; EValidationError leaves the current one in place.
    void CarregarArquivo(const QString& caminho);
    void AtribuirImagem(const QImage& imagem);
    void AtribuirDados(const QByteArray& dados);
    void Colar();
    void Remover();
    // The menu's "Selecionar": the open-picture dialog.
    void Selecionar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void guardar(const QByteArray& dados);
    void mostrar();
    void comAviso(const std::function<void()>& acao);

    QByteArray m_dados;
    QString m_caption;
    bool m_atualizando = false;
    TVinculoCampo m_vinculo;
};
