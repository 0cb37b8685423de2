/*
 * Declares one passenger editor per kind of product, all on top of TFormBasePassageiroMan. Those
 * that also need the document box derive from TFormPassageiroMan, the others directly from the
 * base. The sale form picks a class through its meta-object.
 */
#pragma once

#include "sales/ui/FormBasePassageiroMan.h"

// The passenger editors by product type.

// Generic: the passenger's document.
class TFormPassageiroMan : public TFormBasePassageiroMan
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets QMetaObject::newInstance create the editor; the parameter types must stay
    // as they are, since the call is matched by them.
    Q_INVOKABLE TFormPassageiroMan(QWidget* AOwner, TDmBaseVendaClient* Venda);

    QLineEdit* EditDocumento = nullptr;
};

// Air ticket: boarding tax, ticket, name on the ticket, seat, other taxes and the DU fee.
class TFormPassageiroManAereo : public TFormPassageiroMan
{
    Q_OBJECT

public:
    Q_INVOKABLE TFormPassageiroManAereo(QWidget* AOwner, TDmBaseVendaClient* Venda);

    QLineEdit *EditNomeEmissao = nullptr, *EditAssento = nullptr;
    // Boxes come in pairs: the origin-currency value and its counterpart.
    TCurrencyEdit *EditOutrasTaxasMoedaOrigem = nullptr, *EditOutrasTaxas = nullptr, *EditTaxaDUMoedaOrigem = nullptr,
                  *EditTaxaDU = nullptr, *EditDescontoTaxaDUMoedaOrigem = nullptr, *EditDescontoTaxaDU = nullptr;
};

// Lodging: the name on the voucher field NOME_EMISSAO and other taxes, without a document box.
class TFormPassageiroManHospedagem : public TFormBasePassageiroMan
{
    Q_OBJECT

public:
    Q_INVOKABLE TFormPassageiroManHospedagem(QWidget* AOwner, TDmBaseVendaClient* Venda);

    QLineEdit* EditNomeEmissao = nullptr;
    TCurrencyEdit *EditTaxas2MoedaOrigem = nullptr, *EditTaxa2 = nullptr;
};

// Vehicle rental: only the other taxes are added to the base editor.
class TFormPassageiroLocacaoVeiculos : public TFormBasePassageiroMan
{
    Q_OBJECT

public:
    Q_INVOKABLE TFormPassageiroLocacaoVeiculos(QWidget* AOwner, TDmBaseVendaClient* Venda);

    TCurrencyEdit *EditTaxas2MoedaOrigem = nullptr, *EditTaxas2 = nullptr;
};

// Cruise: the tip.
class TFormPassageiroManCruzeiro : public TFormBasePassageiroMan
{
    Q_OBJECT

public:
    Q_INVOKABLE TFormPassageiroManCruzeiro(QWidget* AOwner, TDmBaseVendaClient* Venda);

    TCurrencyEdit *EditGorjetaMoedaOrigem = nullptr, *EditGorjeta = nullptr;
};

// Tour package: the document box inherited from the generic editor, plus other taxes.
class TFormPassageiroPacoteTuristico : public TFormPassageiroMan
{
    Q_OBJECT

public:
    Q_INVOKABLE TFormPassageiroPacoteTuristico(QWidget* AOwner, TDmBaseVendaClient* Venda);

    TCurrencyEdit *EditTaxas2MoedaOrigem = nullptr, *EditTaxas2 = nullptr;
};
