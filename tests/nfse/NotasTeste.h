#pragma once

#include "ACTeste.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"

#include <initializer_list>

// Notes of series A issued on 2024-05-01 for 1,000.00 to a taker in Rio de Janeiro, one item
// each, with an NFS-e number for a cancellation.
inline void PreencherNotasTeste(TListaNotasFiscais& Notas, std::initializer_list<int> Numeros)
{
    using namespace Qt::StringLiterals;
    for (int n : Numeros) {
        TNFENotaFiscal& nf = *Notas.Add();
        nf.NumeroNF = n;
        nf.SerieNF = u"A"_s;
        nf.NFENumero = u"2024000077"_s;
        nf.DataEmissao = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
        nf.ValorTotal = Currency::fromUnits(1000);
        nf.Tomador().setRazaoSocial(u"Hotel Praia Azul S.A."_s);
        nf.Tomador().setCodigo_IBGE(u"3304557"_s);
        nf.Tomador().UF = u"RJ"_s;
        TNFENotaFiscalItem& item = nf.AdicionarItem();
        item.setDescricao(u"Pacote"_s);
        item.Valor = Currency::fromUnits(1000);
    }
}

// The document of that kind the writer G makes of the notes, signed by the signer A with a
// certificate of the authority, as an operation does.
template <class G, class A>
QString AssinarLoteTeste(TTipoLote Tipo, TNFEParametroConfig& Parametros, TNFEPrestador& Prestador, TListaNotasFiscais& Notas,
                         const TACTeste& Autoridade, int Serial)
{
    using namespace Qt::StringLiterals;
    TNFELotes lotes(Tipo);
    G gerador(Parametros, Prestador);
    if (Tipo == TTipoLote::tlEmissao)
        gerador.Gerar(Notas, lotes);
    else
        gerador.GerarCancelamento(Notas, lotes);
    const QByteArray pfx = Autoridade.PKCS12(Autoridade.Emitir("Agencia Central", std::string(), Serial), "s");
    A assinador([pfx] { return std::make_unique<TNFEAssinadorXML>([pfx] { return TCertificadoAssinatura{pfx, u"s"_s}; }); });
    assinador.Assinar(lotes);
    return lotes.ObterLote(0).Lote().join(u'\n');
}
