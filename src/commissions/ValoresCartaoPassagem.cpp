/*
 * Reads the rows of a card-ticket format into tickets, then splits the amounts of sales paid under
 * several authorisations so that they are not repeated on each payment. Executar does both steps,
 * and ValoresPagamento looks up the result by row ID. The base class does the grouping and the
 * splitting, while the CTA and EBTA classes turn the current row into a ticket through
 * PreencherBilhete. Tickets sit in one vector, and the two hashes refer to them by position.
 */
#include "commissions/ValoresCartaoPassagem.h"

#include "commissions/DmBaseCartaoPassagem.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/StringUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

void TBilhete::SetReferente(int Valor)
{
    // The check comes before the cast, so Referente holds only values that the split below can
    // tell apart.
    if (Valor == int(TPagamentoReferente::prValorProduto) || Valor == int(TPagamentoReferente::prTaxaRAV))
        Referente = TPagamentoReferente(Valor);
}

TBaseValoresCartaoPassagem::TBaseValoresCartaoPassagem(TDmBaseCartaoPassagem* Dados) : FDados(Dados)
{
    // The derived constructors call Campo in their initializer lists, which run after this base
    // constructor, so the dataset must already be available here.
    Q_ASSERT(FDados && FDados->DataSet());
}

TField* TBaseValoresCartaoPassagem::Campo(const char* Nome) const
{
    return &FDados->DataSet()->FieldByName(QString::fromLatin1(Nome));
}

// Kept out of the constructor because loading calls the pure virtual PreencherBilhete, which needs
// the derived object and its field pointers complete. The split must come second: whether a sale
// needs it is known only after its last row.
void TBaseValoresCartaoPassagem::Executar()
{
    CarregarBilhetes();
    SepararValoresPorReferente();
}

void TBaseValoresCartaoPassagem::CarregarBilhetes()
{
    TQueryDataSet& ds = *FDados->DataSet();
    TField* venda = FDados->CampoVendaID();
    TField* autorizacao = FDados->CampoNumeroAutorizacao();
    // The row, not the passenger: one passenger's outbound and return tickets on one payment are
    // two rows with values of their own.
    TField* id = FDados->CampoID();
    Q_ASSERT(venda && autorizacao && id);
    ds.setIndexFieldNames(venda->FieldName());
    FBilhetes.reserve(size_t(ds.RecordCount()));
    TDataSetHelper::ForEach(ds, [&] {
        // Fills the ticket from the row the dataset is now on; the derived class reads it through
        // its stored field pointers.
        TBilheteLido lido{venda->AsString(), autorizacao->AsString(), TBilhete()};
        PreencherBilhete(lido.Bilhete);
        // Creates the sale's entry on its first row; later rows of that sale add to it.
        TVenda& v = FVendas[lido.VendaID];
        if (!v.Autorizacoes.contains(lido.Autorizacao))
            v.Autorizacoes << lido.Autorizacao;
        // Once a row of the sale refers to the RAV fee, the flag stays true whatever the later
        // rows hold.
        v.PossuiTaxaRAV = v.PossuiTaxaRAV || lido.Bilhete.Referente == TPagamentoReferente::prTaxaRAV;
        const QString chave = id->AsString();
        const auto existente = FBilhetePorID.constFind(chave);
        // Replacing the entry in its old slot keeps the stored positions valid and avoids listing
        // the ticket twice in the sale.
        if (existente != FBilhetePorID.cend()) {
            // A row read twice: the last reading wins.
            FBilhetes[size_t(*existente)] = std::move(lido);
            return;
        }
        // The size before push_back is the position the new ticket will take. Positions are stored
        // instead of pointers because growth of the vector would move the tickets.
        FBilhetePorID.insert(chave, qsizetype(FBilhetes.size()));
        v.Bilhetes.push_back(qsizetype(FBilhetes.size()));
        FBilhetes.push_back(std::move(lido));
    });
}

// Suppose a sale has fare 500, boarding tax 30 and service fee 40 on both its product row and its
// RAV row, under two authorisations. The product ticket ends with 500, 30 and 0, the RAV ticket
// with 0, 0 and 40. Together they give 570 instead of 1140.
void TBaseValoresCartaoPassagem::SepararValoresPorReferente()
{
    for (const TVenda& v : std::as_const(FVendas)) {
        // With a single authorisation one payment covers everything, and with no RAV row there is
        // no other ticket to carry the fee, so the amounts stay whole.
        if (v.Autorizacoes.size() == 1 || !v.PossuiTaxaRAV)
            continue;
        // The rebate stays on both tickets: it is the row's own.
        for (const qsizetype i : v.Bilhetes) {
            TBilhete& b = FBilhetes[size_t(i)].Bilhete;
            if (b.Referente == TPagamentoReferente::prValorProduto) {
                b.TaxaServicoAgencia = Currency();
            } else {
                b.Tarifa = Currency();
                b.TaxaEmbarque = Currency();
            }
        }
    }
}

// The reference points into FBilhetes, so it must not be used after this object is destroyed or
// Executar runs again.
const TBilhete& TBaseValoresCartaoPassagem::ValoresPagamento(const QString& VendaID, const QString& Autorizacao,
                                                             const QString& ID) const
{
    const auto i = FBilhetePorID.constFind(ID);
    if (i != FBilhetePorID.cend()) {
        const TBilheteLido& lido = FBilhetes[size_t(*i)];
        // A row found under another sale or authorisation is not returned; control falls to the
        // checks below, which separate an unknown key from a row that simply does not match.
        if (lido.VendaID == VendaID && lido.Autorizacao == Autorizacao)
            return lido.Bilhete;
    }
    const auto venda = FVendas.constFind(VendaID);
    if (venda == FVendas.cend())
        throw Exception(u"Venda não encontrada nos valores do cartão passagem: %1"_s.arg(VendaID));
    if (!venda->Autorizacoes.contains(Autorizacao))
        throw Exception(u"Autorização não encontrada nos valores do cartão passagem: %1"_s.arg(Autorizacao));
    // Static, so the reference remains valid after the return; all the callers without a match
    // share this one empty ticket.
    static const TBilhete vazio;
    return vazio;
}

int TBaseValoresCartaoPassagem::ConverterDestino(const QString& Destino)
{
    static const QString nomes[] = {u"vpdNacional"_s, u"vpdInternacional"_s, u"vpdNavio"_s};
    // The index in nomes is the result, so the order of the names must not change. "Navio" becomes
    // "vpdNavio" and gives 2; an unknown text gives 0, the same as "Nacional".
    const QString nome = u"vpd"_s + TStringHelperEx::ToPascalCase(Destino);
    for (int i = 0; i < 3; ++i)
        if (nome.compare(nomes[i], Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// The fields are looked up once, at construction, so a column absent from the dataset fails here
// and not halfway through the rows.
TValoresCartaoPassagemCTA::TValoresCartaoPassagemCTA(TDmBaseCartaoPassagem* Dados)
    : TBaseValoresCartaoPassagem(Dados),
      CIA_AEREA(Campo("CIA_AEREA")), DESCONTO_REBATE(Campo("DESCONTO_REBATE")), TARIFA(Campo("TARIFA")),
      TAXA_EMBARQUE(Campo("TAXA_EMBARQUE")), TRECHOS(Campo("TRECHOS")), CLASSE(Campo("CLASSE")),
      REFERENTE(Campo("REFERENTE")), TAXA_DU(Campo("TAXA_DU")), TAXA_RAV(Campo("TAXA_RAV")),
      OUTRAS_TAXAS(Campo("OUTRAS_TAXAS")), DESCONTO_TAXA_DU(Campo("DESCONTO_TAXA_DU")),
      DESCONTO_TAXA_RAV(Campo("DESCONTO_TAXA_RAV"))
{
}

// Unlike the EBTA sum, this one includes OUTRAS_TAXAS, which has no discount of its own: 40 + 30 +
// 10 - 5 - 3 gives 72.
Currency TValoresCartaoPassagemCTA::CalcularTaxaServicoAgencia() const
{
    return TAXA_DU->AsCurrency() + TAXA_RAV->AsCurrency() + OUTRAS_TAXAS->AsCurrency() -
           DESCONTO_TAXA_DU->AsCurrency() - DESCONTO_TAXA_RAV->AsCurrency();
}

// Sets only what the CTA rows supply; the ticket number, passenger, card number and the other
// members keep their defaults.
void TValoresCartaoPassagemCTA::PreencherBilhete(TBilhete& Bilhete) const
{
    Bilhete.CodigoCiaAerea = CIA_AEREA->AsString();
    Bilhete.AcordoEmpresa = DESCONTO_REBATE->AsCurrency();
    Bilhete.Tarifa = TARIFA->AsCurrency();
    Bilhete.TaxaEmbarque = TAXA_EMBARQUE->AsCurrency();
    Bilhete.Trechos = TRECHOS->AsString();
    Bilhete.Classe = CLASSE->AsString();
    // SeparararValoresPorReferente later decides by this value which amounts to clear.
    Bilhete.SetReferente(REFERENTE->AsInteger());
    Bilhete.TaxaServicoAgencia = CalcularTaxaServicoAgencia();
}

TValoresCartaoPassagemEBTA::TValoresCartaoPassagemEBTA(TDmBaseCartaoPassagem* Dados)
    : TBaseValoresCartaoPassagem(Dados),
      BILHETE(Campo("BILHETE")), NUMERO_CIA_AEREA(Campo("NUMERO_CIA_AEREA")), NOME_EMISSAO(Campo("NOME_EMISSAO")),
      PASSAGEIRO(Campo("PASSAGEIRO")), NUMERO_CARTAO(Campo("NUMERO_CARTAO")), TRECHOS(Campo("TRECHOS")),
      DATA_INICIO(Campo("DATA_INICIO")), NUMERO_VENDA(Campo("NUMERO_VENDA")), CODIGO_CIA_AEREA(Campo("CODIGO_CIA_AEREA")),
      VALOR_TRANSACAO(Campo("VALOR_TRANSACAO")), NUMERO_AUTORIZACAO(Campo("NUMERO_AUTORIZACAO")),
      REQUISICAO(Campo("REQUISICAO")), CLASSE(Campo("CLASSE")), TAXA_EMBARQUE(Campo("TAXA_EMBARQUE")),
      DATA_VENDA(Campo("DATA_VENDA")), TIPO_BILHETE(Campo("TIPO_BILHETE")), TAXA_DU(Campo("TAXA_DU")),
      DESCONTO_TAXA_DU(Campo("DESCONTO_TAXA_DU")), TAXA_RAV(Campo("TAXA_RAV")),
      DESCONTO_TAXA_RAV(Campo("DESCONTO_TAXA_RAV")), CENTRO_CUSTO(Campo("CENTRO_CUSTO")), DESTINO(Campo("DESTINO")),
      TARIFA(Campo("TARIFA")), REFERENTE(Campo("REFERENTE"))
{
}

QString TValoresCartaoPassagemEBTA::ObterNumeroBilhete() const
{
    // With airline "123", the 13-character "1234567890123" becomes "4567890123". The length test
    // leaves the 10-character "1234567890" whole, since there the leading digits may belong to the
    // number itself.
    const QString bilhete = BILHETE->AsString();
    if (bilhete.size() > 10 && QStringView(bilhete).left(3) == NUMERO_CIA_AEREA->AsString())
        return bilhete.mid(3);
    return bilhete;
}

QString TValoresCartaoPassagemEBTA::ObterNomePassageiro() const
{
    // The choice depends on null, not on emptiness. Only the fallback is shortened to first and
    // last name; the issue name is used in full.
    if (!NOME_EMISSAO->IsNull())
        return TStringUtils::RemoverAcentos(NOME_EMISSAO->AsString());
    return TStringUtils::RemoverAcentos(TStringUtils::PrimeiroUltimoNome(PASSAGEIRO->AsString()));
}

// Each fee is taken net of its discount and other charges are not counted: (40 - 5) + (30 - 3)
// gives 62.
Currency TValoresCartaoPassagemEBTA::CalcularTaxaServicoAgencia() const
{
    return (TAXA_DU->AsCurrency() - DESCONTO_TAXA_DU->AsCurrency()) +
           (TAXA_RAV->AsCurrency() - DESCONTO_TAXA_RAV->AsCurrency());
}

void TValoresCartaoPassagemEBTA::PreencherBilhete(TBilhete& Bilhete) const
{
    Bilhete.Numero = ObterNumeroBilhete();
    // Punctuation goes first so that it does not count towards the width. A 14-digit number gets
    // one leading zero, a 16-digit one is not cut, and an empty one becomes 15 zeros.
    Bilhete.NumeroCartao = TStringUtils::SomenteNumeros(NUMERO_CARTAO->AsString()).rightJustified(15, u'0');
    Bilhete.NumeroCiaAerea = NUMERO_CIA_AEREA->AsString();
    Bilhete.PassageiroNome = ObterNomePassageiro();
    Bilhete.Trechos = TRECHOS->AsString();
    Bilhete.DataInicio = DATA_INICIO->AsDateTime();
    Bilhete.VendaNumero = NUMERO_VENDA->AsInteger();
    Bilhete.CodigoCiaAerea = CODIGO_CIA_AEREA->AsString();
    Bilhete.ValorTransacao = VALOR_TRANSACAO->AsCurrency();
    Bilhete.AutorizacaoNumero = NUMERO_AUTORIZACAO->AsString();
    Bilhete.Requisicao = REQUISICAO->AsString();
    Bilhete.Classe = CLASSE->AsString();
    Bilhete.TaxaEmbarque = TAXA_EMBARQUE->AsCurrency();
    Bilhete.VendaData = DATA_VENDA->AsDateTime();
    Bilhete.Tipo = TIPO_BILHETE->AsString();
    Bilhete.TaxaServicoAgencia = CalcularTaxaServicoAgencia();
    Bilhete.CentroCusto = CENTRO_CUSTO->AsString();
    // Only ordinal 1, "Internacional", gives "I"; "Navio" and unknown texts give "D" along with
    // "Nacional".
    Bilhete.Destino = ConverterDestino(DESTINO->AsString()) == 1 ? u"I"_s : u"D"_s;
    Bilhete.Tarifa = TARIFA->AsCurrency();
    Bilhete.SetReferente(REFERENTE->AsInteger());
}
