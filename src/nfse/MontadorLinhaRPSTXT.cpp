#include "nfse/MontadorLinhaRPSTXT.h"

#include "data/ValidationError.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace {

quint32 chaveNome(const QString& Nome)
{
    const quint32 n = quint32(Nome.size());
    const quint32 k = n == 0 ? 0 : (n << 20) ^ (quint32(Nome.front().unicode()) << 10) ^ quint32(Nome.back().unicode());
    return k * 2654435761u;
}

// Eight characters at a time: records run to thousands of blanks and zeros.
void preencher(char16_t* p, qsizetype n, char16_t c)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i oito = _mm_set1_epi16(qint16(c));
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), oito);
#endif
    const quint64 quatro = quint64(c) * 0x0001000100010001ULL;
    for (; i + 4 <= n; i += 4)
        std::memcpy(p + i, &quatro, sizeof quatro);
    for (; i < n; ++i)
        p[i] = c;
}

} // namespace

// A detail record has some sixty fields.
TMontadorLinhaRPSTXT::TMontadorLinhaRPSTXT()
{
    FCampos.reserve(64);
    FNomes.reserve(64);
    FChaves.reserve(64);
}

void TMontadorLinhaRPSTXT::Adicionar(const QString& Nome, int Inicio, int Tamanho, const QString& Valor, QChar Filler,
                                     TAlinhamento Alinhamento)
{
    if (Inicio < 1)
        throw EValidationError(u"Posição inicial não pode menor que 1."_s);
    const int fim = Inicio + Tamanho - 1;
    const auto contem = [](const TCampo& c, int posicao) { return posicao >= c.Inicio && posicao <= c.Fim; };
    // Records are laid out left to right: a field wholly after every held one needs no search.
    const bool emOrdem = Inicio > FMaiorFim && fim > FMaiorFim;
    if (!emOrdem)
        for (const TCampo& c : FCampos)
            if (contem(c, Inicio) || contem(c, fim))
                throw EValidationError(u"Posição selecionada já em uso por outro campo."_s);
    // The names compared only where a cheap key of theirs meets: a record has some sixty fields.
    const quint32 chave = chaveNome(Nome);
    const size_t bit = chave >> (32 - 10);
    if (FChavesVistas.test(bit)) {
        for (size_t i = 0; i < FCampos.size(); ++i)
            if (FChaves[i] == chave && FNomes[i] == Nome)
                throw Exception(u"O campo %1 já foi adicionado à linha."_s.arg(Nome));
    }
    FChavesVistas.set(bit);
    FChaves.push_back(chave);
    FNomes.push_back(Nome);
    FMaiorFim = std::max(FMaiorFim, fim);
    FEmOrdem = FEmOrdem && emOrdem && Tamanho > 0;
    FCampos.push_back(TCampo{fim, Inicio, Tamanho, Filler, Valor, Alinhamento});
}

QString TMontadorLinhaRPSTXT::MontarLinha(int TamanhoLinha) const
{
    const qsizetype tamanhoLinha = std::max(TamanhoLinha, 0);
    QString linha(tamanhoLinha, Qt::Uninitialized);
    char16_t* inicioLinha = reinterpret_cast<char16_t*>(linha.data());
    // Fields laid left to right leave blanks only between them: each character is written once.
    qsizetype emBranco = 0;
    if (!FEmOrdem)
        preencher(inicioLinha, tamanhoLinha, u' ');
    for (const TCampo& c : FCampos) {
        const int tamanho = std::max(c.Tamanho, 0);
        const int inicio = c.Inicio - 1;
        // The value replaces as many characters as it has: a field that reaches past the end makes
        // the line longer than the record.
        const int apagados = std::clamp(int(tamanhoLinha) - inicio, 0, tamanho);
        if (apagados != tamanho) {
            throw EValidationError(u"Tamanho da linha diferente do tamanho especificado: Esperado %1 linhas mas contem %2."_s
                                       .arg(TamanhoLinha)
                                       .arg(tamanhoLinha - apagados + tamanho));
        }
        if (tamanho == 0)
            continue;
        if (FEmOrdem) {
            preencher(inicioLinha + emBranco, inicio - emBranco, u' ');
            emBranco = inicio + tamanho;
        }
        char16_t* destino = inicioLinha + inicio;
        const char16_t* valor = reinterpret_cast<const char16_t*>(c.Valor.constData());
        const int n = std::min(int(c.Valor.size()), tamanho);
        const int preenchimento = tamanho - n;
        const char16_t filler = c.Filler.unicode();
        if (c.Alinhamento == aDireita) {
            preencher(destino, preenchimento, filler);
            std::copy_n(valor, n, destino + preenchimento);
        } else {
            std::copy_n(valor, n, destino);
            preencher(destino + n, preenchimento, filler);
        }
    }
    if (FEmOrdem)
        preencher(inicioLinha + emBranco, tamanhoLinha - emBranco, u' ');
    return linha;
}
