#include "nfse/MontadorLinhaRPSTXT.h"

#include "data/ValidationError.h"
#include "platform/Exception.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void TMontadorLinhaRPSTXT::Adicionar(const QString& Nome, int Inicio, int Tamanho, const QString& Valor, QChar Filler,
                                     TAlinhamento Alinhamento)
{
    if (Inicio < 1)
        throw EValidationError(u"Posição inicial não pode menor que 1."_s);
    TCampo campo;
    campo.Inicio = Inicio;
    campo.Tamanho = Tamanho;
    campo.Filler = Filler;
    campo.Alinhamento = Alinhamento;
    campo.Valor = Valor;
    campo.Fim = Inicio + Tamanho - 1;
    const auto contem = [](const TCampo& c, int posicao) { return posicao >= c.Inicio && posicao <= c.Fim; };
    for (const TCampo& c : FCampos)
        if (contem(c, campo.Inicio) || contem(c, campo.Fim))
            throw EValidationError(u"Posição selecionada já em uso por outro campo."_s);
    if (FNomes.contains(Nome))
        throw Exception(u"O campo %1 já foi adicionado à linha."_s.arg(Nome));
    FNomes.insert(Nome, int(FCampos.size()));
    FCampos.push_back(std::move(campo));
}

QString TMontadorLinhaRPSTXT::MontarLinha(int TamanhoLinha) const
{
    QString linha(std::max(TamanhoLinha, 0), u' ');
    for (const TCampo& c : FCampos) {
        const int tamanho = std::max(c.Tamanho, 0);
        const int inicio = c.Inicio - 1;
        // The value replaces as many characters as it has: a field that reaches past the end makes
        // the line longer than the record.
        const int apagados = std::clamp(int(linha.size()) - inicio, 0, tamanho);
        if (apagados != tamanho) {
            throw EValidationError(u"Tamanho da linha diferente do tamanho especificado: Esperado %1 linhas mas contem %2."_s
                                       .arg(TamanhoLinha)
                                       .arg(linha.size() - apagados + tamanho));
        }
        if (tamanho == 0)
            continue;
        QChar* destino = linha.data() + inicio;
        const int n = std::min(int(c.Valor.size()), tamanho);
        const int preenchimento = tamanho - n;
        if (c.Alinhamento == aDireita) {
            std::fill_n(destino, preenchimento, c.Filler);
            std::copy_n(c.Valor.constData(), n, destino + preenchimento);
        } else {
            std::copy_n(c.Valor.constData(), n, destino);
            std::fill_n(destino + n, preenchimento, c.Filler);
        }
    }
    return linha;
}
