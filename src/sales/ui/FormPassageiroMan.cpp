/*
 * Builds the passenger editors of the product types by adding rows to the base form. Each
 * constructor runs after its base's, so it can rename or extend rows that already exist.
 * AdicionarTexto ties a box to one field; AdicionarValores ties a pair of boxes to an
 * origin-currency field and its counterpart, and hands both boxes back through the pointers
 * passed.
 */
#include "sales/ui/FormPassageiroMan.h"

#include "forms/ui/CurrencyEdit.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormPassageiroMan::TFormPassageiroMan(QWidget* AOwner, TDmBaseVendaClient* Venda) : TFormBasePassageiroMan(AOwner, Venda)
{
    EditDocumento = AdicionarTexto("EditDocumento", u"Documento:"_s, u"DOCUMENTO"_s);
}

TFormPassageiroManAereo::TFormPassageiroManAereo(QWidget* AOwner, TDmBaseVendaClient* Venda) : TFormPassageiroMan(AOwner, Venda)
{
    SetCaptionLinha(LinhaTaxas, u"Taxa de Embarque:"_s);
    // EditDocumento was created by the TFormPassageiroMan constructor, which has already run; here
    // only its caption changes.
    SetCaptionLinha(EditDocumento, u"Documento (Bilhete):"_s);
    EditNomeEmissao = AdicionarTexto("EditNomeEmissao", u"Nome Emissão:"_s, u"NOME_EMISSAO"_s);
    EditAssento = AdicionarTexto("EditAssento", u"Assento:"_s, u"ASSENTO"_s);
    connect(EditAssento, &QLineEdit::textEdited, EditAssento, [this](const QString& t) {
        const int cursor = EditAssento->cursorPosition();
        // setText moves the cursor to the end, so its position is saved before and restored after;
        // otherwise typing in the middle of a seat would jump. setText does not emit textEdited,
        // so this handler does not call itself.
        EditAssento->setText(t.toUpper());
        EditAssento->setCursorPosition(cursor);
    });
    // Each row returned is the anchor of the next, LinhaTaxas, then outras, then du, so these
    // three calls must keep their order.
    QWidget* outras = AdicionarValores("LinhaOutrasTaxas", u"Outras Taxas:"_s, u"TAXA2_MOEDA_ORIGEM"_s, u"TAXA2"_s, LinhaTaxas,
                                       &EditOutrasTaxasMoedaOrigem, &EditOutrasTaxas);
    QWidget* du = AdicionarValores("LinhaTaxaDU", u"Taxa DU:"_s, u"TAXA_DU_MOEDA_ORIGEM"_s, u"TAXA_DU"_s, outras,
                                   &EditTaxaDUMoedaOrigem, &EditTaxaDU);
    AdicionarValores("LinhaDescontoTaxaDU", u"Desconto Taxa DU:"_s, u"DESCONTO_TAXA_DU_MOEDA_ORIGEM"_s, u"DESCONTO_TAXA_DU"_s,
                     du, &EditDescontoTaxaDUMoedaOrigem, &EditDescontoTaxaDU);
}

TFormPassageiroManHospedagem::TFormPassageiroManHospedagem(QWidget* AOwner, TDmBaseVendaClient* Venda)
    : TFormBasePassageiroMan(AOwner, Venda)
{
    EditNomeEmissao = AdicionarTexto("EditNomeEmissao", u"Nome Emissão:"_s, u"NOME_EMISSAO"_s);
    QWidget* linha = AdicionarValores("LinhaTaxas2", u"Outras Taxas:"_s, u"TAXA2_MOEDA_ORIGEM"_s, u"TAXA2"_s, LinhaTaxas,
                                      &EditTaxas2MoedaOrigem, &EditTaxa2);
    EditTaxa2->setObjectName(u"EditTaxa2"_s);
    Q_UNUSED(linha)
}

TFormPassageiroLocacaoVeiculos::TFormPassageiroLocacaoVeiculos(QWidget* AOwner, TDmBaseVendaClient* Venda)
    : TFormBasePassageiroMan(AOwner, Venda)
{
    AdicionarValores("LinhaTaxas2", u"Outras Taxas:"_s, u"TAXA2_MOEDA_ORIGEM"_s, u"TAXA2"_s, LinhaTaxas, &EditTaxas2MoedaOrigem,
                     &EditTaxas2);
}

TFormPassageiroManCruzeiro::TFormPassageiroManCruzeiro(QWidget* AOwner, TDmBaseVendaClient* Venda)
    : TFormBasePassageiroMan(AOwner, Venda)
{
    // The tip uses the same TAXA2 fields that the other editors show as other taxes.
    AdicionarValores("LinhaGorjeta", u"Gorjeta:"_s, u"TAXA2_MOEDA_ORIGEM"_s, u"TAXA2"_s, LinhaTaxas, &EditGorjetaMoedaOrigem,
                     &EditGorjeta);
}

TFormPassageiroPacoteTuristico::TFormPassageiroPacoteTuristico(QWidget* AOwner, TDmBaseVendaClient* Venda)
    : TFormPassageiroMan(AOwner, Venda)
{
    AdicionarValores("LinhaTaxas2", u"Outras Taxas:"_s, u"TAXA2_MOEDA_ORIGEM"_s, u"TAXA2"_s, LinhaTaxas, &EditTaxas2MoedaOrigem,
                     &EditTaxas2);
}
