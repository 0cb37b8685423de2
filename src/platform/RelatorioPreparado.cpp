/*
 * Holds the prepared pages and moves them to and from a binary file. Salvar writes a signature, a
 * version and the page count, then each page with its operations; Carregar reads the same sequence
 * back. The stream carries no field names, so both sides must name the same fields with the same
 * types in the same order. Styles and pictures are numbered as they first appear, which lets the
 * loaded operations share them again as they did before saving.
 */
#include "platform/RelatorioPreparado.h"

#include "platform/RelatorioErro.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Carregar refuses a file whose signature or version differs from these. A change to the fields or
// their order needs a new version number, or older files would be read out of step.
constexpr quint32 AssinaturaPaginas = 0x5A525050; // "ZRPP"
constexpr quint16 VersaoPaginas = 1;

// Must stay field for field the mirror of lerEstilo; the alignments travel as one byte each.
void gravarEstilo(QDataStream& s, const TRelatorioEstiloTexto& e)
{
    s << e.Fonte << e.Cor << quint8(e.AlinhamentoH) << quint8(e.AlinhamentoV) << e.AlturaLinha << e.Ascendente
      << e.MargemX << e.MargemY;
}

std::shared_ptr<const TRelatorioEstiloTexto> lerEstilo(QDataStream& s)
{
    auto e = std::make_shared<TRelatorioEstiloTexto>();
    quint8 h = 0, v = 0;
    s >> e->Fonte >> e->Cor >> h >> v >> e->AlturaLinha >> e->Ascendente >> e->MargemX >> e->MargemY;
    e->AlinhamentoH = TRelatorioAlinhamentoH(h);
    e->AlinhamentoV = TRelatorioAlinhamentoV(v);
    return e;
}

} // namespace

// Rich text is left out because its Linhas hold HTML, not the lines as drawn.
QStringList TRelatorioPaginaPreparada::Textos() const
{
    QStringList r;
    for (const TRelatorioOperacao& op : Operacoes)
        if (op.tipo == TRelatorioOperacao::Tipo::Texto)
            r += op.Linhas;
    return r;
}

void TRelatorioPreparado::Adicionar(const TRelatorioPreparado& outro)
{
    // The operations are copied, but the styles and pictures they point to stay shared between
    // both reports.
    m_paginas.insert(m_paginas.end(), outro.m_paginas.begin(), outro.m_paginas.end());
}

TRelatorioPaginaPreparada& TRelatorioPreparado::NovaPagina(double largura, double altura)
{
    TRelatorioPaginaPreparada p;
    p.Largura = largura;
    p.Altura = altura;
    m_paginas.push_back(std::move(p));
    // The reference points into the vector, so adding another page may invalidate it.
    return m_paginas.back();
}

QStringList TRelatorioPreparado::Textos() const
{
    QStringList r;
    // A page without text still adds an empty entry, so entry i belongs to page i.
    for (const TRelatorioPaginaPreparada& p : m_paginas)
        r << p.Textos().join(u'\n');
    return r;
}

void TRelatorioPreparado::Salvar(const QString& arquivo) const
{
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ERelatorioErro(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(arquivo, f.errorString()));
    QDataStream s(&f);
    // Fixes how Qt encodes fonts, colours and images, whatever Qt version runs the program.
    // Carregar must set the same value.
    s.setVersion(QDataStream::Qt_6_0);
    s << AssinaturaPaginas << VersaoPaginas << quint32(m_paginas.size());
    // Styles and pictures are shared by many operations: each is written once, then referred to.
    std::map<const void*, qint32> estilos, imagens;
    for (const TRelatorioPaginaPreparada& p : m_paginas) {
        s << p.Largura << p.Altura << quint32(p.Operacoes.size());
        for (const TRelatorioOperacao& op : p.Operacoes) {
            // Glifos is not written, so pages loaded from a file draw their text from the strings.
            s << quint8(op.tipo) << quint8(op.Saida) << op.Recortar << op.Retangulo << op.Linhas
              << QList<double>(op.Larguras.begin(), op.Larguras.end()) << op.Cor << op.Fundo << op.Espessura
              << qint32(op.EstiloLinha) << op.Raio;
            // Writes -1 for no object, the number alone for one already written, or the next
            // number followed by the content. Operations with styles A, A, B give 0 and A, then 0,
            // then 1 and B. Identity is the pointer, so two equal but separate styles are both
            // written.
            const auto referencia = [&](std::map<const void*, qint32>& vistos, const void* ptr, auto gravar) {
                if (!ptr) {
                    s << qint32(-1);
                    return;
                }
                const auto it = vistos.find(ptr);
                if (it != vistos.end()) {
                    s << it->second;
                    return;
                }
                const qint32 n = qint32(vistos.size());
                vistos.emplace(ptr, n);
                s << n;
                gravar();
            };
            referencia(estilos, op.Estilo.get(), [&] { gravarEstilo(s, *op.Estilo); });
            referencia(imagens, op.Imagem.get(), [&] { s << *op.Imagem; });
        }
    }
    // The status is tested first: after a stream error commit is not called, and the temporary
    // file is discarded.
    if (s.status() != QDataStream::Ok || !f.commit())
        throw ERelatorioErro(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(arquivo, f.errorString()));
}

void TRelatorioPreparado::Carregar(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ERelatorioErro(u"Não foi possível ler o arquivo \"%1\": %2"_s.arg(arquivo, f.errorString()));
    const QString invalido = u"O arquivo \"%1\" não contém páginas de relatório."_s.arg(arquivo);
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 assinatura = 0, paginas = 0;
    quint16 versao = 0;
    s >> assinatura >> versao >> paginas;
    if (s.status() != QDataStream::Ok || assinatura != AssinaturaPaginas || versao != VersaoPaginas)
        throw ERelatorioErro(invalido);
    // Pages collect here and replace m_paginas only after the whole file has been read, so an
    // exception leaves the current pages untouched.
    std::vector<TRelatorioPaginaPreparada> lidas;
    std::vector<std::shared_ptr<const TRelatorioEstiloTexto>> estilos;
    std::vector<std::shared_ptr<const QImage>> imagens;
    // The counts come from the file; testing the status on each turn ends both loops soon after
    // the data runs out, even if a count promises more.
    for (quint32 i = 0; i < paginas && s.status() == QDataStream::Ok; ++i) {
        TRelatorioPaginaPreparada p;
        quint32 operacoes = 0;
        s >> p.Largura >> p.Altura >> operacoes;
        for (quint32 j = 0; j < operacoes && s.status() == QDataStream::Ok; ++j) {
            TRelatorioOperacao op;
            quint8 tipo = 0, saida = 0;
            QList<double> larguras;
            qint32 estiloLinha = 0;
            s >> tipo >> saida >> op.Recortar >> op.Retangulo >> op.Linhas >> larguras >> op.Cor >> op.Fundo >>
                op.Espessura >> estiloLinha >> op.Raio;
            // Tested before the casts, so that only declared values enter the enums. The test
            // relies on Imagem and NuncaEmArquivo being the last of their lists; a value added
            // after them must be used here instead.
            if (tipo > quint8(TRelatorioOperacao::Tipo::Imagem) || saida > quint8(TRelatorioSaida::NuncaEmArquivo))
                throw ERelatorioErro(invalido);
            op.tipo = TRelatorioOperacao::Tipo(tipo);
            op.Saida = TRelatorioSaida(saida);
            op.EstiloLinha = Qt::PenStyle(estiloLinha);
            op.Larguras.assign(larguras.begin(), larguras.end());
            // Reverses the numbering of Salvar. With two styles already read, 0 or 1 returns a
            // known one, 2 reads a new one that follows in the stream, and 3 means the file is
            // invalid. A negative number gives a null pointer.
            const auto referencia = [&](auto& lista, auto ler) -> typename std::decay_t<decltype(lista)>::value_type {
                qint32 n = -1;
                s >> n;
                if (n < 0)
                    return {};
                if (size_t(n) < lista.size())
                    return lista[size_t(n)];
                if (size_t(n) != lista.size())
                    throw ERelatorioErro(invalido);
                lista.push_back(ler());
                return lista.back();
            };
            op.Estilo = referencia(estilos, [&] { return lerEstilo(s); });
            op.Imagem = referencia(imagens, [&] {
                auto img = std::make_shared<QImage>();
                s >> *img;
                return std::shared_ptr<const QImage>(img);
            });
            p.Operacoes.push_back(std::move(op));
        }
        lidas.push_back(std::move(p));
    }
    // Catches a file that ended early, including one cut in the middle of its last operation.
    if (s.status() != QDataStream::Ok)
        throw ERelatorioErro(invalido);
    m_paginas = std::move(lidas);
}
