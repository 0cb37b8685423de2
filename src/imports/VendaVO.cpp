/*
 * Gives each kind of product its fixed registered product id at construction, and appends
 * passengers and flight legs, handing back a reference for the caller to fill in.
 */
#include "imports/VendaVO.h"

#include "registers/ProdutoConsts.h"

namespace Importacao {

TPassageiroProduto& TProduto::AdicionarPassageiro(const QString& Nome, const QString& Identificador)
{
    // Each passenger is its own heap object, so the reference stays valid when later additions
    // make the vector grow.
    Passageiros.push_back(std::make_unique<TPassageiroProduto>(Nome, Identificador));
    return *Passageiros.back();
}

TProdutoAereo::TProdutoAereo() : TProduto(QString::fromLatin1(ProdutoConsts::PassagemAerea)) {}

TTrecho& TProdutoAereo::AdicionarTrecho()
{
    // Legs lie in the vector by value: fill one in before adding the next, which may move it.
    Trechos.emplace_back();
    return Trechos.back();
}

TProdutoHotel::TProdutoHotel() : TProduto(QString::fromLatin1(ProdutoConsts::Hotel)) {}
TProdutoLocacao::TProdutoLocacao() : TProduto(QString::fromLatin1(ProdutoConsts::LocacaoVeiculo)) {}
TProdutoPacote::TProdutoPacote() : TProduto(QString::fromLatin1(ProdutoConsts::Pacote)) {}
TProdutoCruzeiro::TProdutoCruzeiro() : TProduto(QString::fromLatin1(ProdutoConsts::Cruzeiro)) {}
TProdutoSeguro::TProdutoSeguro() : TProduto(QString::fromLatin1(ProdutoConsts::SeguroViagem)) {}
TProdutoTransporte::TProdutoTransporte() : TProduto(QString::fromLatin1(ProdutoConsts::Transporte)) {}
TProdutoOutro::TProdutoOutro() : TProduto(QString::fromLatin1(ProdutoConsts::Outros)) {}

} // namespace Importacao
