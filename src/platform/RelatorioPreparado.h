#pragma once

#include "platform/RelatorioOperacao.h"

#include <QString>
#include <vector>

// The pages of a prepared report. Pages of another prepared report can be appended, so that
// several documents print or export as one.
class TRelatorioPreparado
{
public:
    int Count() const { return int(m_paginas.size()); }
    bool Vazio() const { return m_paginas.empty(); }
    const TRelatorioPaginaPreparada& Pagina(int indice) const { return m_paginas[size_t(indice)]; }
    TRelatorioPaginaPreparada& Pagina(int indice) { return m_paginas[size_t(indice)]; }
    std::vector<TRelatorioPaginaPreparada>& Paginas() { return m_paginas; }
    const std::vector<TRelatorioPaginaPreparada>& Paginas() const { return m_paginas; }

    void Limpar() { m_paginas.clear(); }
    void Adicionar(const TRelatorioPreparado& outro);
    TRelatorioPaginaPreparada& NovaPagina(double largura, double altura);

    // Every text of every page, a page per block (find, plain-text export).
    QStringList Textos() const;

    // The pages in a file of their own, to be shown, printed or joined later without preparing
    // the report again. Carregar replaces the pages; ERelatorioErro when the file cannot be
    // written or read, or is not such a file.
    void Salvar(const QString& arquivo) const;
    void Carregar(const QString& arquivo);

private:
    std::vector<TRelatorioPaginaPreparada> m_paginas;
};
