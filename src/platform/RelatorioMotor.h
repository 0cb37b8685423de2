#pragma once

#include "platform/RelatorioExpressao.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

class TRelatorio;
class TRelatorioBanda;
class TRelatorioDataSet;
class TRelatorioObjeto;
class TRelatorioPagina;
class TRelatorioPreparado;
struct TRelatorioPaginaPreparada;
struct TRelatorioOperacao;
struct TRelatorioEstiloTexto;

// Lays a report out into prepared pages: pages with their header and footer, title and summary,
// columns, data bands per row with groups, headers, footers and details, child bands and
// sub-reports, objects that grow with their text, totals, and the page total, which takes a
// second pass when it is used inside a larger expression.
class TRelatorioMotor : public TRelatorioContexto
{
public:
    TRelatorioMotor(TRelatorio& relatorio, TRelatorioPreparado& saida);
    ~TRelatorioMotor() override;

    void Executar();

    int PaginaAtual() const { return m_numeroPagina; }
    int TotalPaginas() const { return m_total; }
    int ColunaAtual() const { return m_coluna; }
    int LinhaAtual() const { return m_linhas.empty() ? 0 : m_linhas.back(); }
    double CurY() const { return m_curY; }
    void setCurY(double y) { m_curY = y; }
    void NovaColuna();
    void NovaPagina();

    QVariant ValorCampo(const QString& dataSet, const QString& campo) override;
    QVariant ValorVariavel(const QString& nome) override;
    bool EhFuncao(const QString& nome) override;
    QVariant ChamarFuncao(const QString& nome, const QVariantList& argumentos) override;
    QVariant ValorAgregado(const TRelatorioNo& agregado) override;

    // The character that stands for the page total until the last page is known.
    static constexpr char16_t MarcadorTotal = u'\uE000';

private:
    struct TAcumulador
    {
        QVariant Soma;
        qlonglong Contagem = 0;
        QVariant Minimo;
        QVariant Maximo;
    };
    struct TItem;

    void executarPassada();
    void prepararAgregados(TRelatorioPagina& pagina);
    void iniciarPagina(bool primeira);
    void finalizarPagina(bool ultima);
    void imprimirDados(TRelatorioBanda& banda);
    bool imprimirBanda(TRelatorioBanda& banda, bool verificarEspaco = true);
    double prepararItens(TRelatorioBanda& banda, std::vector<TItem>& itens);
    // Moves the item's lines into the page's operations.
    void emitir(TItem& item, double x, double y);
    void emitirBorda(const QRectF& r, unsigned lados, double espessura, const QColor& cor, Qt::PenStyle estilo);
    void imprimirSubRelatorio(TRelatorioPagina& pagina, double x, double largura);
    void acumular(const TRelatorioBanda& banda);
    void zerar(const TRelatorioBanda& banda);
    void substituirTotal();
    std::shared_ptr<const QImage> imagem(const QByteArray& dados);
    TRelatorioDataSet& dataSet(const QString& nome);
    QString onde() const;
    [[noreturn]] void erro(const QString& mensagem) const;
    bool bandaDePagina(const TRelatorioBanda& banda) const;

    TRelatorio& m_r;
    TRelatorioPreparado& m_saida;
    int m_inicio;             // pages prepared before this run
    TRelatorioPagina* m_pagina = nullptr;
    TRelatorioPaginaPreparada* m_atual = nullptr;
    int m_numeroPagina = 0;
    int m_total = 0;
    int m_coluna = 0;
    double m_curY = 0;
    double m_topoColunas = 0;
    double m_limite = 0;
    int m_emBandaDePagina = 0;
    bool m_usaMarcador = false;
    // Glyphs the texts of a pass may keep from their measures for the PDF (4 bytes each): a very
    // long report draws the rest from its texts.
    static constexpr qint64 MaxGlifos = 8'000'000;
    qint64 m_glifosLivres = MaxGlifos;
    // Inside a sub-report: its left edge and width.
    bool m_emSubRelatorio = false;
    double m_subX = 0;
    double m_subLargura = 0;
    std::vector<int> m_linhas; // Line# of the data bands being printed
    const TRelatorioBanda* m_bandaAtual = nullptr;
    const TRelatorioObjeto* m_objetoAtual = nullptr;
    std::map<const TRelatorioNo*, TAcumulador> m_acumuladores;
    std::map<const TRelatorioBanda*, std::vector<const TRelatorioNo*>> m_porDados;
    std::map<const TRelatorioBanda*, std::vector<const TRelatorioNo*>> m_porDono;
    QHash<QString, TRelatorioExpressao> m_variaveisCompiladas;
    QHash<QByteArray, std::shared_ptr<const QImage>> m_imagens;
    std::map<const TRelatorioObjeto*, std::shared_ptr<TRelatorioEstiloTexto>> m_estilos;
};
