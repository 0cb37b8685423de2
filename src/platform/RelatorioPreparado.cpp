#include "platform/RelatorioPreparado.h"

using namespace Qt::StringLiterals;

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
    m_paginas.insert(m_paginas.end(), outro.m_paginas.begin(), outro.m_paginas.end());
}

TRelatorioPaginaPreparada& TRelatorioPreparado::NovaPagina(double largura, double altura)
{
    TRelatorioPaginaPreparada p;
    p.Largura = largura;
    p.Altura = altura;
    m_paginas.push_back(std::move(p));
    return m_paginas.back();
}

QStringList TRelatorioPreparado::Textos() const
{
    QStringList r;
    for (const TRelatorioPaginaPreparada& p : m_paginas)
        r << p.Textos().join(u'\n');
    return r;
}
